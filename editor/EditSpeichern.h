#pragma once
// What saving the edit tab's program decides without a window: the file name
// and sub-folder written in the program text, the path they ask for, the
// proposal of "Speichern als ...", and the texts of the questions.
#include "transfer/ProgrammName.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class THurcoZeichen;
class TSynEditStringList;

struct EditNamensErgebnis {
  enum Art { Aus, Gefunden, NichtGefunden, Fehler };
  Art art = Aus;          // Aus: neither AutoDateiname nor AutoHandSichern is set
  QString DateiName;      // upper case, with the save extension
  QString DateiPfad;      // empty or "/SUB/TEIL" (safe form, below the data folder)
};

// The text the name is searched in: the lines joined with the machine's line
// end in hex text, each "$" turned into the marker (the form the editor shows).
QString NamensSuchText(const QStringList& Zeilen, const QString& ZeilenEndeHex);

// What the marker search of the name detection reads of a long text, taken
// from the text handed over in pieces: the program's head and the first place
// of each begin marker with the window behind it. Searching the parts gives what searching the whole
// text gives, without a copy of the whole program.
class TNamensAuszug {
public:
  explicit TNamensAuszug(const NamensRegeln& Regeln);
  // Markers whose first character the text holds nowhere are not searched;
  // kommtVor is given every code unit that upper-cases to it.
  void OhneAbwesende(const std::function<bool(const std::vector<char16_t>&)>& kommtVor);
  // Whether a marker is still looked for.
  bool SuchtNoch() const;
  // The next piece of the text; false once every marker is found.
  bool Nimm(QStringView Stueck);
  // After the last piece: the parts in their order, parts that do not meet
  // kept apart by a character that no text and no marker holds.
  QString Text();

private:
  void Suche(bool ende);
  struct Teil {
    qsizetype ab;
    QString text;
  };
  QStringList m_marker;  // as the detection searches them; found ones are cleared
  qsizetype m_rest = 0;  // characters kept for a marker or window across pieces
  // Characters of the code page that upper-case to a marker's first one.
  std::array<bool, 256> m_ersteZeichen{};
  QString m_kopf;  // the text's first characters, for a name in the program's head
  QString m_puffer;
  qsizetype m_pufferAb = 0;  // text position of the buffer's first character
  std::vector<Teil> m_teile;
};

// The excerpt of NamensSuchText(Zeilen, ZeilenEndeHex) that the marker search
// reads, taken from the lines in place.
QString NamensSuchAuszug(const TSynEditStringList& Zeilen, const QString& ZeilenEndeHex, const NamensRegeln& Regeln);

// Finds the name and sub-folder written in the program text: by the begin and
// end markers, or for Hurco programs (HurcoDateinameErmitteln) from the first
// characters. Hurco is needed only for the Hurco variant.
EditNamensErgebnis ErmittleProgrammEditDateinamen(const QString& SuchText, const NamensRegeln& Regeln,
                                                  const THurcoZeichen* Hurco);

// The path the program text asks for, in upper case: the base folder (DatenPfadO
// or DatenPfadS when the target lies in its sub-folder DateiPfad, else the
// target's own folder) + DateiPfad + "/" + DateiName.
QString ErwarteterPfad(const QString& Ziel, const EditNamensErgebnis& Name, const QString& DatenPfadO,
                       const QString& DatenPfadS);
// The target agrees with the program text.
bool ZielPasst(const QString& Ziel, const EditNamensErgebnis& Name, const QString& DatenPfadO,
               const QString& DatenPfadS);

// The proposal of "Speichern als ...": the name from the text (else the
// program's own name, else the extension alone) through the file-name template,
// in the sub-folder of DatenPfadS that the text names. Never outside DatenPfadS:
// a sub-folder that would lead out of it is dropped.
QString SpeichernAlsVorschlag(const EditNamensErgebnis& Name, const QString& EditorDateiname, bool HatDatei,
                              const NamensRegeln& Regeln, const QString& DatenPfadS);

// A file chosen in the templates folder is saved as a template, without checks.
bool IstVorlagenDatei(const QString& Datei, const QString& ProgPfad);

// The file's name is only its extension (".CNC"): saved so it would be hidden.
bool OhneNamenVorDerEndung(const QString& Datei);

// Texts of the questions and messages.
QString KeinNameFrage(const QString& Kopf, const QString& Caption);  // "Programm Sichern " ...
QString NamensFehlerFrage(const QString& Caption);
QString AbweichungFrageSichern(const QString& Ziel, const QString& Erwartet);
QString AbweichungFrageSichernAls(const QString& Ziel, const QString& Erwartet);
QString AbweichungInfoOeffnen(const QString& Caption, const QString& Erwartet, const QString& Geoeffnet);
QString KeinNameInfoOeffnen(const QString& Caption);
QString NichtGesichertText(const QString& Caption);
QString KeinNameVorDerEndungText(const QString& Name);
