#include "shell/OrdnerListeSortierung.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCollator>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <numeric>

#include "platform/DelphiDatum.h"
#include "platform/SystemFehler.h"

namespace {

// What a row is compared by, computed once before the sort.
struct Schluessel {
  int block = 0;        // back entries, then the folder and file blocks
  int art = 0;          // inside a date key: 0 empty, 1 unreadable, 2 a date
  double zahl = 0, zahl2 = 0, zahl3 = 0;
  QString text, text3;  // column text, extension
  // The name, compared case-folded: an ASCII name (nearly all) as it is, its
  // capitals taken as small letters while comparing; any other folded once.
  // A folded copy of every name cost half of a sort of a million files.
  const QString* name = nullptr;
  QString gefaltet;
  bool ascii = true;
  // The folded name's first eight code units, in their order as numbers: most
  // names differ in them, and two numbers compare faster than two strings.
  quint64 vorn[2] = {0, 0};
  // The name's place among all names of a sort (equal names, equal places);
  // -1 where the names are compared directly.
  int rang = -1;
  // The places of text and text3 among the texts of a sort, where the
  // user's language compares them; -1 where the texts are compared directly.
  int textRang = -1, text3Rang = -1;
  int index = 0;
};

char16_t Klein(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

void SetzeName(Schluessel& s, const QString& name) {
  s.name = &name;
  s.ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
  if (!s.ascii) s.gefaltet = name.toCaseFolded();
  const QString& f = s.ascii ? name : s.gefaltet;
  const qsizetype n = std::min<qsizetype>(f.size(), 8);
  for (qsizetype i = 0; i < n; ++i) s.vorn[i / 4] |= quint64(Klein(f[i].unicode())) << (48 - 16 * (i % 4));
}

// Two names compared case-folded; fx, fy: the folded form of a name beyond
// ASCII, null for an ASCII name.
int VergleicheNamen(const QString& x, const QString* fx, const QString& y, const QString* fy) {
  if (!fx && !fy) {
    for (qsizetype i = 0, n = std::min(x.size(), y.size()); i < n; ++i) {
      const char16_t p = Klein(x[i].unicode()), q = Klein(y[i].unicode());
      if (p != q) return p < q ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
  }
  const int t = (fx ? *fx : x.toCaseFolded()).compare(fy ? *fy : y.toCaseFolded());
  return t < 0 ? -1 : t > 0 ? 1 : 0;
}

int VergleicheNamen(const Schluessel& a, const Schluessel& b) {
  if (a.rang >= 0 && b.rang >= 0) return a.rang == b.rang ? 0 : a.rang < b.rang ? -1 : 1;
  for (int i = 0; i < 2; ++i)
    if (a.vorn[i] != b.vorn[i]) return a.vorn[i] < b.vorn[i] ? -1 : 1;
  return VergleicheNamen(*a.name, a.ascii ? nullptr : &a.gefaltet, *b.name, b.ascii ? nullptr : &b.gefaltet);
}

// The case-folded name. ASCII names (nearly all) fold by their capitals alone,
// where Qt's folding looks every character up in the Unicode tables: half of a
// sort of a million names.
QString NameSchluessel(const QString& name) {
  QString s = name;
  char16_t* z = nullptr;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s.at(i).unicode();
    if (c >= 0x80) return name.toCaseFolded();
    if (c >= u'A' && c <= u'Z') {
      if (!z) z = reinterpret_cast<char16_t*>(s.data());
      z[i] = char16_t(c + 32);
    }
  }
  return s;
}

// A name as the rank sort reads it: its folded code units (an ASCII name's
// capitals taken as small letters while reading).
struct NamenZeiger {
  const char16_t* zeichen;
  int laenge;
  int index;
};

// The code unit at tiefe plus one, 0 past the end: a name sorts before the
// longer names it begins.
quint32 ZeichenAn(const NamenZeiger& z, int tiefe) { return tiefe < z.laenge ? quint32(Klein(z.zeichen[tiefe])) + 1 : 0; }

int VergleicheAb(const NamenZeiger& a, const NamenZeiger& b, int tiefe) {
  for (int i = tiefe, n = std::min(a.laenge, b.laenge); i < n; ++i) {
    const char16_t p = Klein(a.zeichen[i]), q = Klein(b.zeichen[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return a.laenge == b.laenge ? 0 : a.laenge < b.laenge ? -1 : 1;
}

// Sorts the names by their code units, equal names kept in their order: a
// stable radix sort that reads each character of a shared beginning once per
// group, where a comparison sort read it again at every comparison (names such
// as "%_N_TEIL_4711_MPF..." share twenty characters by the thousand).
void SortiereNamen(std::vector<NamenZeiger>& v) {
  std::vector<NamenZeiger> puffer(v.size());
  std::vector<quint32> code(v.size());
  struct Bereich {
    size_t von, bis;
    int tiefe;
  };
  std::vector<Bereich> offen{{0, v.size(), 0}};
  while (!offen.empty()) {
    auto [von, bis, tiefe] = offen.back();
    offen.pop_back();
    if (bis - von < 2) continue;
    if (bis - von <= 16) {
      for (size_t i = von + 1; i < bis; ++i) {
        const NamenZeiger x = v[i];
        size_t j = i;
        for (; j > von && VergleicheAb(x, v[j - 1], tiefe) < 0; --j) v[j] = v[j - 1];
        v[j] = x;
      }
      continue;
    }
    // The characters the whole group shares are passed over at once: one look
    // at each name finds how far it agrees with the first.
    const NamenZeiger& erster = v[von];
    int gemeinsam = erster.laenge;
    for (size_t i = von + 1; i < bis && gemeinsam > tiefe; ++i) {
      const NamenZeiger& z = v[i];
      const int n = std::min(gemeinsam, z.laenge);
      int j = tiefe;
      while (j < n && Klein(z.zeichen[j]) == Klein(erster.zeichen[j])) ++j;
      gemeinsam = j;
    }
    tiefe = gemeinsam;
    quint32 hoechstes = 0;
    bool gleich = true;
    const quint32 erstes = ZeichenAn(erster, tiefe);
    for (size_t i = von; i < bis; ++i) {
      const quint32 c = code[i] = ZeichenAn(v[i], tiefe);
      gleich = gleich && c == erstes;
      hoechstes = std::max(hoechstes, c);
    }
    if (gleich) continue;  // equal names
    const auto weiter = [&](size_t a, size_t b, quint32 c) {
      if (c != 0 && b - a > 1) offen.push_back({a, b, tiefe + 1});
    };
    if (hoechstes <= 256) {
      size_t anfang[258] = {};
      for (size_t i = von; i < bis; ++i) ++anfang[code[i] + 1];
      anfang[0] = von;
      for (int c = 1; c < 258; ++c) anfang[c] += anfang[c - 1];
      for (quint32 c = 0; c <= hoechstes; ++c) weiter(anfang[c], anfang[c + 1], c);
      for (size_t i = von; i < bis; ++i) puffer[anfang[code[i]]++] = v[i];
    } else {
      std::vector<std::pair<quint32, size_t>> folge;
      folge.reserve(bis - von);
      for (size_t i = von; i < bis; ++i) folge.push_back({code[i], i});
      std::sort(folge.begin(), folge.end());
      for (size_t i = 0, a = 0; i <= folge.size(); ++i)
        if (i == folge.size() || folge[i].first != folge[a].first) {
          weiter(von + a, von + i, folge[a].first);
          a = i;
        }
      for (size_t i = 0; i < folge.size(); ++i) puffer[von + i] = v[folge[i].second];
    }
    std::copy(puffer.begin() + qsizetype(von), puffer.begin() + qsizetype(bis), v.begin() + qsizetype(von));
  }
}

// Every row's place in the order of the folded names, equal names given the
// same place, so that a sort compares two numbers where it compared names.
std::vector<int> NamenRaenge(const TOrdnerZeilen& zeilen) {
  const int n = zeilen.Anzahl();
  std::vector<int> rang(static_cast<size_t>(n));
  QHash<int, QString> gefaltet;  // the few names beyond ASCII
  for (int i = 0; i < n; ++i) {
    const QString& name = zeilen.zeilen[size_t(i)].item.DisplayName;
    if (!std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
      gefaltet.insert(i, name.toCaseFolded());
  }
  std::vector<NamenZeiger> namen(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto it = gefaltet.constFind(i);
    const QString& f = it == gefaltet.cend() ? zeilen.zeilen[size_t(i)].item.DisplayName : *it;
    namen[size_t(i)] = {reinterpret_cast<const char16_t*>(f.constData()), int(f.size()), i};
  }
  SortiereNamen(namen);
  for (int i = 0, r = 0; i < n; ++i) {
    if (i > 0 && VergleicheAb(namen[size_t(i - 1)], namen[size_t(i)], 0) != 0) r = i;
    rang[size_t(namen[size_t(i)].index)] = r;
  }
  return rang;
}

bool AlsDatum(const QString& text, QDateTime& zeit) { return TextZuDatumZeit(text, zeit); }

// Day, month and a key that orders date texts as they read (wall clock, no
// time zone). The list's own form "dd.mm.yyyy[ hh:nn:ss]" is read directly;
// anything else goes through the program's date parser.
bool DatumSchluessel(const QString& text, int& tag, int& monat, double& voll) {
  const auto ziffern = [&](qsizetype ab, int n, int& wert) {
    wert = 0;
    for (int i = 0; i < n; ++i) {
      const QChar z = text[ab + i];
      if (z < u'0' || z > u'9') return false;
      wert = wert * 10 + (z.unicode() - '0');
    }
    return true;
  };
  int jahr = 0, h = 0, m = 0, sek = 0;
  const qsizetype n = text.size();
  if ((n == 10 || n == 19) && text[2] == u'.' && text[5] == u'.' && ziffern(0, 2, tag) && ziffern(3, 2, monat) &&
      ziffern(6, 4, jahr) && tag >= 1 && tag <= 31 && monat >= 1 && monat <= 12 &&
      (n == 10 || (text[10] == u' ' && text[13] == u':' && text[16] == u':' && ziffern(11, 2, h) && ziffern(14, 2, m) &&
                   ziffern(17, 2, sek) && h < 24 && m < 60 && sek < 60))) {
    voll = ((((double(jahr) * 12 + monat) * 31 + tag) * 24 + h) * 60 + m) * 60 + sek;
    return true;
  }
  QDateTime zeit;
  if (!AlsDatum(text, zeit)) return false;
  const QDate d = zeit.date();
  const QTime t = zeit.time();
  tag = d.day();
  monat = d.month();
  voll = ((((double(d.year()) * 12 + monat) * 31 + tag) * 24 + t.hour()) * 60 + t.minute()) * 60 + t.second() + t.msec() / 1000.0;
  return true;
}

// The key of a time as DatumSchluessel gives it for its text (local wall
// clock); false for a year its text would not show in four digits.
bool ZeitSchluessel(qint64 sekunden, int& tag, int& monat, double& voll) {
  const time_t sek = time_t(sekunden);
  struct tm l {};
  if (!::localtime_r(&sek, &l) || l.tm_year + 1900 < 1 || l.tm_year + 1900 > 9999) return false;
  tag = l.tm_mday;
  monat = l.tm_mon + 1;
  voll = ((((double(l.tm_year + 1900) * 12 + monat) * 31 + tag) * 24 + l.tm_hour) * 60 + l.tm_min) * 60 + l.tm_sec;
  return true;
}

}  // namespace

namespace {

// What a sort by one column needs to know, once per sort.
struct SortKontext {
  int spalte = -1;
  TColumnSortType sortTyp = stDName;
  bool datum = false;
  bool ortsTexte = false;
  bool absteigend = false;
  bool ordnerOben = true;
  TDatumFolge folge = TDatumFolge::Normal;
  QCollator collator;

  QString Zelle(const TShellItem& item) const { return ZellText(item, spalte); }

  void Fuelle(Schluessel& s, const TShellItem& item) const {
    SetzeName(s, item.DisplayName);
    if (item.Typ >= 3) {
      s.block = item.Typ - 3;
      return;
    }
    const bool ordner = item.Typ == 1;
    s.block = 2 + ((ordner == ordnerOben) ? 0 : 1);
    if (spalte < 0 || spalte == 0) return;
    switch (spalte) {
      case 1: s.zahl = double(item.Size); return;
      case 2: {
        const QString name = item.Pfad.mid(item.Pfad.lastIndexOf(u'/') + 1);
        const qsizetype punkt = name.lastIndexOf(u'.');
        s.text = Zelle(item);
        s.text3 = punkt < 0 ? QString() : name.mid(punkt);
        return;
      }
      case 4: s.zahl = double(StrToAttributes(item)); return;
      case 7: s.text = NameSchluessel(item.Pfad); return;
      default: break;
    }
    if (datum) {
      qint64 sekunden = 0;
      bool mitMs = false;
      int tag = 0, monat = 0;
      double voll = 0;
      // A time the row keeps as a number gives its key without its text.
      const bool zeit = ZellZeit(item, spalte, sekunden, mitMs) && ZeitSchluessel(sekunden, tag, monat, voll);
      const QString text = zeit ? QString() : Zelle(item);
      if (!zeit && text.isEmpty()) s.art = 0;
      else if (!zeit && !DatumSchluessel(text, tag, monat, voll)) s.art = 1;
      else {
        s.art = 2;
        s.zahl = folge == TDatumFolge::Monat ? monat : folge == TDatumFolge::Tag ? tag : voll;
        s.zahl2 = folge == TDatumFolge::Monat ? tag : folge == TDatumFolge::Tag ? monat : 0;
        s.zahl3 = folge == TDatumFolge::Normal ? 0 : voll;
      }
      return;
    }
    const QString text = Zelle(item);
    if (sortTyp == stZahl) {
      s.zahl = TextToZahl(text);
    } else if (sortTyp == stDName) {
      s.text = NameSchluessel(text);
    } else if (sortTyp != stWindows) {
      s.text = text;
    }
  }

  // -1, 0 or 1 by the column key alone; ties go to the name.
  int Vergleiche(const Schluessel& a, const Schluessel& b) const {
    if (a.art != b.art) return a.art < b.art ? -1 : 1;
    for (const auto& [x, y] : {std::pair{a.zahl, b.zahl}, std::pair{a.zahl2, b.zahl2}, std::pair{a.zahl3, b.zahl3}})
      if (x != y) return x < y ? -1 : 1;
    // Empty keys (every column but the one sorted by) skip the collator, which
    // costs as much for them as for any text.
    if (a.textRang >= 0 && b.textRang >= 0) {
      if (a.textRang != b.textRang) return a.textRang < b.textRang ? -1 : 1;
    } else if (!a.text.isEmpty() || !b.text.isEmpty()) {
      if (const int t = ortsTexte ? collator.compare(a.text, b.text) : a.text.compare(b.text); t != 0) return t < 0 ? -1 : 1;
    }
    if (a.text3Rang >= 0 && b.text3Rang >= 0) {
      if (a.text3Rang != b.text3Rang) return a.text3Rang < b.text3Rang ? -1 : 1;
    } else if (!a.text3.isEmpty() || !b.text3.isEmpty()) {
      if (const int t = collator.compare(a.text3, b.text3); t != 0) return t < 0 ? -1 : 1;
    }
    return VergleicheNamen(a, b);
  }

  bool Vor(const Schluessel& a, const Schluessel& b) const {
    if (a.block != b.block) return a.block < b.block;
    if (a.block < 2) return false;  // the back entries keep their order
    const int r = Vergleiche(a, b);
    return absteigend ? r > 0 : r < 0;
  }
};

// Gives every row the place of its text among the distinct texts in the
// collator's order (texts it finds equal, equal places): a column of a few
// kinds or extensions compares two numbers where it asked the collator.
void TextRaenge(std::vector<Schluessel>& schluessel, QString Schluessel::*text, int Schluessel::*rang,
                const QCollator& collator) {
  QHash<QString, int> nummer;
  std::vector<QString> texte;
  for (Schluessel& s : schluessel) {
    auto it = nummer.constFind(s.*text);
    if (it == nummer.cend()) {
      it = nummer.insert(s.*text, int(texte.size()));
      texte.push_back(s.*text);
    }
    s.*rang = *it;
  }
  std::vector<int> folge(texte.size());
  std::iota(folge.begin(), folge.end(), 0);
  std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) { return collator.compare(texte[size_t(a)], texte[size_t(b)]) < 0; });
  std::vector<int> platz(texte.size());
  for (size_t i = 0; i < folge.size(); ++i)
    platz[size_t(folge[i])] = i > 0 && collator.compare(texte[size_t(folge[i - 1])], texte[size_t(folge[i])]) == 0
                                  ? platz[size_t(folge[i - 1])]
                                  : int(i);
  for (Schluessel& s : schluessel) s.*rang = platz[size_t(s.*rang)];
}

// The context of a sort; with erkennen, a text column whose filled cells all
// read as dates becomes a date column (a look at every row).
void Vorbereiten(SortKontext& k, const TOrdnerZeilen& zeilen, TOrdnerSpalten& spalten, int spalte, bool absteigend,
                 bool ordnerOben, TDatumFolge folge, bool erkennen) {
  if (spalte >= spalten.Anzahl()) spalte = -1;
  k.spalte = spalte;
  k.absteigend = absteigend;
  k.ordnerOben = ordnerOben;
  k.folge = folge;
  k.sortTyp = spalte >= 0 ? spalten.ColumnExtInfo[size_t(spalte)].SortTyp : stDName;
  k.datum = k.sortTyp == stDatum;
  if (erkennen && k.sortTyp == stText && spalte > 7) {
    bool alle = true, eine = false;
    int tag = 0, monat = 0;
    double voll = 0;
    for (const TOrdnerZeile& z : zeilen.zeilen) {
      if (z.item.Typ >= 3 || k.Zelle(z.item).isEmpty()) continue;
      eine = true;
      if (!DatumSchluessel(k.Zelle(z.item), tag, monat, voll)) {
        alle = false;
        break;
      }
    }
    if (alle && eine) {
      spalten.ColumnExtInfo[size_t(spalte)].SortTyp = stDatum;
      k.datum = true;
    }
  }
  k.collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Type and text columns compare as the user's language does.
  k.ortsTexte = spalte == 2 || (spalte > 0 && spalte != 7 && !k.datum &&
                                (k.sortTyp == stText || k.sortTyp == stTyp) && spalte != 1 && spalte != 4);
}

}  // namespace

void SortiereZeilen(TOrdnerZeilen& zeilen, TOrdnerSpalten& spalten, int spalte, bool absteigend, bool ordnerOben,
                    TDatumFolge folge) {
  const int n = zeilen.Anzahl();
  SortKontext k;
  Vorbereiten(k, zeilen, spalten, spalte, absteigend, ordnerOben, folge, true);
  spalte = k.spalte;
  // von[i]: the row that comes to place i.
  std::vector<int> von(static_cast<size_t>(n));
  if (spalte <= 0) {
    // By name alone: the sort moves small records (block, the name's place
    // among all names, row). A refresh sorts while the rows it replaces are
    // still held: a full key a row would add a fifth to its peak.
    struct Kurz {
      int block;
      int index;
      int rang;
    };
    const std::vector<int> rang = NamenRaenge(zeilen);
    std::vector<Kurz> kurz(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const int typ = zeilen.zeilen[size_t(i)].item.Typ;
      const int block = typ >= 3 ? typ - 3 : 2 + ((typ == 1) == ordnerOben ? 0 : 1);
      kurz[size_t(i)] = {block, i, rang[size_t(i)]};
    }
    std::stable_sort(kurz.begin(), kurz.end(), [&](const Kurz& a, const Kurz& b) {
      if (a.block != b.block) return a.block < b.block;
      if (a.block < 2) return false;  // the back entries keep their order
      return absteigend ? a.rang > b.rang : a.rang < b.rang;
    });
    for (int i = 0; i < n; ++i) von[size_t(i)] = kurz[size_t(i)].index;
  } else {
    std::vector<Schluessel> schluessel(static_cast<size_t>(n));
    const std::vector<int> rang = NamenRaenge(zeilen);
    for (int i = 0; i < n; ++i) {
      schluessel[size_t(i)].index = i;
      k.Fuelle(schluessel[size_t(i)], zeilen.zeilen[size_t(i)].item);
      schluessel[size_t(i)].rang = rang[size_t(i)];
    }
    if (k.ortsTexte) TextRaenge(schluessel, &Schluessel::text, &Schluessel::textRang, k.collator);
    if (spalte == 2) TextRaenge(schluessel, &Schluessel::text3, &Schluessel::text3Rang, k.collator);
    std::stable_sort(schluessel.begin(), schluessel.end(),
                     [&](const Schluessel& a, const Schluessel& b) { return k.Vor(a, b); });
    for (int i = 0; i < n; ++i) von[size_t(i)] = schluessel[size_t(i)].index;
  }
  const int fokusAlt = zeilen.fokus;
  // The rows move in place along the cycles of the permutation: a new list of a
  // million rows costs its fresh pages more than the moves.
  for (int i = 0; i < n; ++i)
    if (von[size_t(i)] == fokusAlt) zeilen.fokus = i;
  std::vector<TOrdnerZeile>& z = zeilen.zeilen;
  for (int start = 0; start < n; ++start) {
    if (von[size_t(start)] < 0 || von[size_t(start)] == start) continue;
    TOrdnerZeile halter = std::move(z[size_t(start)]);
    int ziel = start;
    while (von[size_t(ziel)] != start) {
      const int quelle = von[size_t(ziel)];
      z[size_t(ziel)] = std::move(z[size_t(quelle)]);
      von[size_t(ziel)] = -1;
      ziel = quelle;
    }
    z[size_t(ziel)] = std::move(halter);
    von[size_t(ziel)] = -1;
  }
}

int EinordnenZeile(TOrdnerZeilen& zeilen, TOrdnerSpalten& spalten, int zeile, int spalte, bool absteigend,
                   bool ordnerOben, TDatumFolge folge) {
  const int n = zeilen.Anzahl();
  if (zeile < 0 || zeile >= n) return zeile;
  SortKontext k;
  Vorbereiten(k, zeilen, spalten, spalte, absteigend, ordnerOben, folge, false);
  Schluessel x;
  k.Fuelle(x, zeilen.zeilen[size_t(zeile)].item);
  // The first place among the other rows whose row sorts after this one, as a
  // stable sort puts it behind its equals.
  const auto andere = [&](int i) { return i < zeile ? i : i + 1; };
  int von = 0, bis = n - 1;
  while (von < bis) {
    const int mitte = von + (bis - von) / 2;
    Schluessel s;
    k.Fuelle(s, zeilen.zeilen[size_t(andere(mitte))].item);
    if (k.Vor(x, s)) bis = mitte;
    else von = mitte + 1;
  }
  const int ziel = von;
  if (ziel == zeile) return zeile;
  auto& z = zeilen.zeilen;
  if (ziel < zeile) std::rotate(z.begin() + ziel, z.begin() + zeile, z.begin() + zeile + 1);
  else std::rotate(z.begin() + zeile, z.begin() + zeile + 1, z.begin() + ziel + 1);
  int& f = zeilen.fokus;
  if (f == zeile) f = ziel;
  else if (ziel < zeile && f >= ziel && f < zeile) ++f;
  else if (ziel > zeile && f > zeile && f <= ziel) --f;
  return ziel;
}

bool IstOrdnerAutoUmbenennen(const QStringList* liste, const QString& ordner) {
  if (!liste || ordner.isEmpty()) return false;
  const QString pfad = (ordner.endsWith(u'/') ? ordner : ordner + u'/').toLower();
  for (const QString& eintrag : *liste)
    if (!eintrag.isEmpty() && pfad.startsWith(eintrag)) return true;
  return false;
}

// rename without replacing: fails with EEXIST when the new name is taken.
static int UmbenennenOhneErsetzen(const QString& alt, const QString& neu) {
  return int(::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(alt).constData(), AT_FDCWD,
                       QFile::encodeName(neu).constData(), RENAME_NOREPLACE));
}

QStringList EinfuegenUmbenennen(const QStringList& quellen, const QString& ziel, const QDateTime& jetzt,
                                QStringList* fehler) {
  QStringList neueNamen;
  if (ziel.isEmpty()) return neueNamen;
  const QString ordner = ziel.endsWith(u'/') ? ziel : ziel + u'/';
  const QString endung = QStringLiteral("-bis") + FormatDateTime(QStringLiteral("yyyymmdd-hhnnss"), jetzt);
  for (const QString& quelle : quellen) {
    const QFileInfo info(quelle);
    if (info.absolutePath() + u'/' == ordner) continue;  // pasted into its own folder
    const QString kandidat = ordner + info.fileName();
    const QFileInfo vorhanden(kandidat);
    if (!vorhanden.exists() && !vorhanden.isSymLink()) continue;
    QString basis = info.fileName(), ext;
    if (!vorhanden.isDir()) {
      const qsizetype punkt = basis.lastIndexOf(u'.');
      if (punkt > 0) {
        ext = basis.mid(punkt);
        basis = basis.left(punkt);
      }
    }
    for (int nr = 0;; ++nr) {
      const QString neu = ordner + basis + endung + (nr ? QStringLiteral("-%1").arg(nr) : QString()) + ext;
      if (UmbenennenOhneErsetzen(kandidat, neu) == 0) {
        neueNamen << neu;
        break;
      }
      if (errno != EEXIST || nr > 9999) {
        if (fehler) *fehler << kandidat + QStringLiteral(": ") + SystemFehlerText(errno);
        break;
      }
    }
  }
  return neueNamen;
}
