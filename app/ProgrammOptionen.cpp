/*
 * Reads and writes the program's options, and checks that a stored window position can still be
 * reached. One list, JedeOption, names the key and field of each option and is run with a reading
 * or a writing visitor, so both directions use the same keys. The window rectangle is four
 * separate keys and is handled beside that list. The path of the settings folder has its own pair
 * of functions and is no part of ProgrammOptionen.
 */
#include "app/ProgrammOptionen.h"

#include "settings/DatenPfad.h"
#include "common/Mil_VAR.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <algorithm>

namespace {
// The part of a window's top edge that must lie on a monitor to reach it with the mouse (pixels).
constexpr int kTitelHoehe = 30;
constexpr int kSichtbarBreite = 100;
const QString kProgrammStatus = QStringLiteral("Programm-Status");
const QString kSonstiges = QStringLiteral("Sonstiges");
const QString kBemSuchen = QStringLiteral("BemSuchen");
const QString kEinstellungenPfad = QStringLiteral("Einstellungen-Pfad");

// Reading visitor: the value a field already holds is the fallback for its key. The fields must
// therefore contain their defaults before JedeOption runs.
class Leser {
public:
  explicit Leser(const TMemIniFile& ini) : m_ini(ini) {}
  void Bool(const QString& a, const char* k, bool& z) { z = m_ini.ReadBool(a, name(k), z); }
  void Zahl(const QString& a, const char* k, int& z) { z = m_ini.ReadInteger(a, name(k), z); }
  void Text(const QString& a, const char* k, QString& z) { z = m_ini.ReadString(a, name(k), z); }
  void Pfad(const QString& a, const char* k, QString& z) {
    // The fallback is shortened first because the outer call expands whatever comes back, stored
    // or default.
    z = ErstelleDatenPfad(m_ini.ReadString(a, name(k), ErstelleKurzenDatenPfad(z)));
  }
  // Reading makes no difference between Status and Text; the separate name exists for the writing
  // side.
  void Status(const QString& a, const char* k, QString& z) { Text(a, k, z); }

private:
  // UTF-8 matters here: the key "Logfiles-für-jede-Maschine" has a letter outside ASCII.
  static QString name(const char* k) { return QString::fromUtf8(k); }
  const TMemIniFile& m_ini;
};

// Writing visitor with the same method names as Leser, as JedeOption calls them without knowing
// which one it has. It takes const values, so it also works on const options.
class Schreiber {
public:
  Schreiber(TMemIniFile& ini, bool minimiert) : m_ini(ini), m_minimiert(minimiert) {}
  void Bool(const QString& a, const char* k, const bool& w) { m_ini.WriteBool(a, name(k), w); }
  void Zahl(const QString& a, const char* k, const int& w) { m_ini.WriteInteger(a, name(k), w); }
  void Text(const QString& a, const char* k, const QString& w) { m_ini.WriteString(a, name(k), w); }
  void Pfad(const QString& a, const char* k, const QString& w) { Text(a, k, ErstelleKurzenDatenPfad(w)); }
  // The state a minimised window would store says nothing about how to reopen it.
  void Status(const QString& a, const char* k, const QString& w) {
    if (!m_minimiert) Text(a, k, w);
  }

private:
  static QString name(const char* k) { return QString::fromUtf8(k); }
  TMemIniFile& m_ini;
  bool m_minimiert;
};

// Every option once, in the order of the file.
template <typename V, typename O>
void JedeOption(V& v, O& o) {
  // A new option needs its line only here to be both read and written. The keys are the file
  // format: after a renaming, the value stored under the old key is no longer found and the
  // default applies.
  v.Text(kProgrammStatus, "Einstellung", o.Einstellung);
  const QString& S = kSonstiges;
  v.Bool(S, "DatumUndGroesseEinblenden", o.DatumUndGroesseEinblenden);
  v.Bool(S, "MaximiertStarten", o.MaximiertStarten);
  v.Bool(S, "Fensterposition-Merken", o.FensterpositionMerken);
  v.Bool(S, "BeiEmpfangFensterAktiveren", o.BeiEmpfangFensterAktiveren);
  v.Bool(S, "ImportierenDisketteDialog", o.ImportierenDisketteDialog);
  v.Bool(S, "BeiEmpfangInfoFenster", o.BeiEmpfangInfoFenster);
  v.Bool(S, "XP-Style", o.XPStyle);
  v.Bool(S, "DateiLoeschen", o.DateiLoeschen);
  v.Bool(S, "Einstellungen-Als-Liste", o.EinstellungenAlsListe);
  v.Text(S, "Einstellungen-Breite", o.EinstellungenBreite);
  v.Bool(S, "Terminal-Register-Anzeigen", o.TerminalRegisterAnzeigen);
  v.Bool(S, "Terminal-Bei-Eingabe-Senden", o.TerminalBeiEingabeSenden);
  v.Bool(S, "Terminal-Strg+Sonder-Tasten-Senden", o.TerminalStrgSonderTastenSenden);
  v.Bool(S, "Terminal-Sonderzeichen", o.TerminalSonderzeichen);
  v.Zahl(S, "Start-Register", o.StartRegister);
  v.Bool(S, "Logfiles-f\u00fcr-jede-Maschine", o.LogfilesFuerJedeMaschine);
  v.Pfad(S, "LogfilePfad", o.LogfilePfad);
  v.Bool(S, "ImFehlerfallAusfuehrenAktiv", o.ImFehlerfallAusfuehrenAktiv);
  v.Text(S, "ImFehlerfallAusfuehrenText", o.ImFehlerfallAusfuehrenText);
  // The writer puts the window rectangle in front of this key, so moving this line moves the
  // rectangle too.
  v.Status(S, "Fensterstatus", o.Fensterstatus);
  v.Text(S, "AppFensterstatus", o.AppFensterstatus);
  v.Zahl(S, "SpeedButtonEditSBem", o.SpeedButtonEditSBem);
  v.Zahl(S, "SpeedButtonEditEBem", o.SpeedButtonEditEBem);
  auto& b = o.BemSuchen;
  v.Bool(kBemSuchen, "CheckListBox1Checked", b.CheckListBox1Checked);
  v.Bool(kBemSuchen, "CheckListBox2Checked", b.CheckListBox2Checked);
  v.Bool(kBemSuchen, "CheckListBox3Checked", b.CheckListBox3Checked);
  v.Bool(kBemSuchen, "CheckListBox4Checked", b.CheckListBox4Checked);
  v.Bool(kBemSuchen, "CheckBoxImDateinamenChecked", b.CheckBoxImDateinamenChecked);
  v.Bool(kBemSuchen, "CheckBoxImDateininhaltChecked", b.CheckBoxImDateininhaltChecked);
  v.Bool(kBemSuchen, "CheckBoxMitUnterordnerChecked", b.CheckBoxMitUnterordnerChecked);
  v.Text(S, "FirmenName", o.FirmenName);
}

// Order top, left, width, height; the reads by index and the array werte rely on it.
const char* const kRechteck[] = {"Fensterposition-Oben", "Fensterposition-Links", "Fensterposition-Breite",
                                 "Fensterposition-Hoehe"};
} // namespace

// Resets all options to their defaults before reading, so a key missing in the file does not keep
// an earlier value. The rectangle and a log path that is already set are carried over as
// fallbacks.
void LeseProgrammOptionen(const TMemIniFile& ini, ProgrammOptionen& o) {
  // Start values of the file, apart from what has no default of its own.
  ProgrammOptionen vorgabe;
  vorgabe.FensterRechteck = o.FensterRechteck;
  vorgabe.LogfilePfad = o.LogfilePfad.isEmpty() ? ProgPfad() + QStringLiteral("Logfile") : o.LogfilePfad;
  o = vorgabe;
  Leser leser(ini);
  JedeOption(leser, o);
  // Refers to the field itself, so all four values are read before the field is assigned below.
  const QRect& r = o.FensterRechteck;
  const int oben = ini.ReadInteger(kSonstiges, QString::fromLatin1(kRechteck[0]), r.top());
  const int links = ini.ReadInteger(kSonstiges, QString::fromLatin1(kRechteck[1]), r.left());
  const int breite = ini.ReadInteger(kSonstiges, QString::fromLatin1(kRechteck[2]), r.width());
  const int hoehe = ini.ReadInteger(kSonstiges, QString::fromLatin1(kRechteck[3]), r.height());
  // QRect takes left before top, the reverse of the key order.
  o.FensterRechteck = QRect(links, oben, breite, hoehe);
}

void SchreibeProgrammOptionen(TMemIniFile& ini, const ProgrammOptionen& o, bool minimiert) {
  Schreiber schreiber(ini, minimiert);
  // The rectangle comes between the command on error and the window state.
  struct Vorn {
    // Wraps the writer and passes everything on unchanged, except that Status first writes the
    // rectangle.
    Schreiber& s;
    const ProgrammOptionen& o;
    bool rechteckGeschrieben = false;
    void Bool(const QString& a, const char* k, const bool& w) { s.Bool(a, k, w); }
    void Zahl(const QString& a, const char* k, const int& w) { s.Zahl(a, k, w); }
    void Text(const QString& a, const char* k, const QString& w) { s.Text(a, k, w); }
    void Pfad(const QString& a, const char* k, const QString& w) { s.Pfad(a, k, w); }
    void Status(const QString& a, const char* k, const QString& w) {
      const QRect& r = o.FensterRechteck;
      const int werte[] = {r.top(), r.left(), r.width(), r.height()};
      // Goes through Zahl, so the rectangle is written even while the window is minimised; only
      // the state after it is held back.
      for (int i = 0; i < 4; ++i) s.Zahl(a, kRechteck[i], werte[i]);
      s.Status(a, k, w);
    }
  } vorn{schreiber, o};
  JedeOption(vorn, o);
}

// Returns the rectangle unchanged when enough of its title bar lies on one monitor, otherwise a
// place on the first monitor. Without any monitor there is nothing to check against.
QRect PruefeFensterposition(const QRect& gespeichert, const QList<QRect>& monitore) {
  if (monitore.isEmpty()) return gespeichert;
  // Left plus width, because QRect::right() is one pixel less. With one monitor of width 1920 at
  // 0, a window at left 1920 is just outside and moves to 0, while 1919 goes on to the title bar
  // test.
  int rechts = monitore.first().left() + monitore.first().width();
  int unten = monitore.first().top() + monitore.first().height();
  for (const QRect& m : monitore) {
    rechts = std::max(rechts, m.left() + m.width());
    unten = std::max(unten, m.top() + m.height());
  }
  QRect r = gespeichert;
  if (r.left() >= rechts) r.moveLeft(0);
  if (r.top() >= unten) r.moveTop(0);
  // A monitor that is gone can leave the window in a gap between the others
  // or left of them: unless a piece of its title bar lies on a monitor, it
  // moves onto the first monitor, no larger than that.
  const QRect titel(r.left(), r.top(), r.width(), std::min(r.height(), kTitelHoehe));
  // Example: on one monitor of 1920 x 1080, a window of 800 x 600 at left 1850 shows only 70 of
  // the 100 pixels needed, so it moves to the corner at 0, 0. A window narrower than 100 pixels
  // must be visible in its full width.
  const QSize noetig(std::min(r.width(), kSichtbarBreite), titel.height());
  for (const QRect& m : monitore) {
    const QRect teil = titel.intersected(m);
    // The piece must be large enough on a single monitor; parts on two monitors are not added up.
    if (teil.width() >= noetig.width() && teil.height() >= noetig.height()) return r;
  }
  const QRect& m = monitore.first();
  // A window of 2560 x 1440 shrinks to 1920 x 1080 on a first monitor of that size; a smaller one
  // keeps its size.
  return QRect(m.topLeft(), r.size().boundedTo(m.size()));
}

QString LeseEinstellungenPfad(const TMemIniFile& ini) {
  const QString pfad = EntferneBackslash(ini.ReadString(kSonstiges, kEinstellungenPfad, QStringLiteral("Konfig")));
  // Tested before the path is expanded and given its separator, so that an empty value stays
  // recognisable as empty.
  if (pfad.isEmpty()) return {};
  return FuegeBackslashAn(ErstelleDatenPfad(pfad));
}

// The reverse of LeseEinstellungenPfad: shortens the path, then strips the separator that reading
// adds again.
void SchreibeEinstellungenPfad(TMemIniFile& ini, const QString& EinstPfad) {
  ini.WriteString(kSonstiges, kEinstellungenPfad, EntferneBackslash(ErstelleKurzenDatenPfad(EinstPfad)));
}
