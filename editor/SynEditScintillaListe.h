#pragma once
// The text buffer of an editor control: its lines live in the control's Scintilla
// document (UTF-8, lines joined by LF, content CR and LF as stand-ins), so the
// program is held once. The buffer's own operations edit the document; edits made
// in the control (typing, undo) are reported back so the colouring follows its lines.
#include "editor/SynEditTextBuffer.h"

#include <optional>

class QsciScintillaBase;

class TSynEditScintillaListe final : public TSynEditStringList {
public:
  explicit TSynEditScintillaListe(QsciScintillaBase& sci);

  // The control is told of an edit before it is made (SC_MOD_BEFOREINSERT,
  // SC_MOD_BEFOREDELETE); the buffer follows it once it is done: at the next
  // edit's notice, when the colouring is read, or when Nachziehen is called.
  void VorAenderung(long position, long laenge, bool einfuegen);
  void Nachziehen();
  // Told after the buffer followed an edit, with the lines it added (negative: removed).
  std::function<void(int zeilenDazu)> Nachgezogen;

  // Scintilla positions of a line (0-based): its start and the end of its content.
  long ZeilenAnfang(int index) const;
  long ZeilenEnde(int index) const;
  int DokumentZeilen() const;

  // The control's own reaction to changes made through the buffer (its colouring).
  std::function<void()> BeiAenderung;
  // Told when a new text is set, with an undo history of its own.
  std::function<void()> NeuerText;

protected:
  int AnzahlZeilen() const override;
  QString LeseZeile(int index) const override;
  void SchreibeZeile(int index, const QString& text) override;
  void FuegeZeilenEin(int index, const QStringList& zeilen) override;
  void EntferneZeilen(int index, int anzahl) override;
  void SetzeAlleZeilen(QStringView text, const TZeilenTeilung& teilung) override;
  bool SetzeAlleZeilenUtf8(qsizetype groesse, const TUtf8Lieferant& liefern) override;
  bool FuerAlleZeilen(const std::function<bool(QStringView)>& f) const override;
  bool EnthaeltEines(const std::vector<char16_t>& zeichen) const override;
  qsizetype GeschaetzteLaenge() const override;
  QString TextMitTrenner(QStringView trenner) const override;
  void Gemeldet() override {
    if (BeiAenderung) BeiAenderung();
  }
  void ZeilenNachziehen() const override { const_cast<TSynEditScintillaListe*>(this)->Nachziehen(); }

private:
  long sci(unsigned int msg, unsigned long w = 0, long l = 0) const;
  void Ersetze(long von, long bis, const QByteArray& text);

  QsciScintillaBase& m_sci;
  // An empty document holds no line, unless the buffer was given one empty line.
  bool m_eineLeereZeile = false;
  // The edit told and not yet followed, with the document as it was before it.
  struct OffeneAenderung {
    long position = 0;
    long laenge = 0;
    bool einfuegen = false;
    int zeilenVorher = 0;
    long laengeVorher = 0;
    bool umbruchAmEnde = false;  // the deleted text ended in a line break
  };
  std::optional<OffeneAenderung> m_offen;
};
