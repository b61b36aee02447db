// How the terminal shows what arrives and what a typed key sends.
#include "port/Terminal.h"

#include <Qt>
#include <gtest/gtest.h>

namespace {
const QChar M(0x0160);  // the marker "Š"
const QString CRLF = QStringLiteral("\r\n");

QString m(const char* hex) { return M + QString::fromLatin1(hex); }

// The window's lines after the chunks, each formatted and appended as the terminal does.
QStringList fenster(const QStringList& chunks, const std::function<QString(const QString&)>& format) {
  QStringList zeilen{QString()};
  for (const QString& c : chunks) {
    const QStringList neu = TerminalZeilenText(format(c)).split(u'\n');
    zeilen.last() += neu.front();
    zeilen += neu.mid(1);
  }
  return zeilen;
}
} // namespace

TEST(TerminalSichtbar, ShowsControlCharactersAsMarkerGroupsAndBreaksLinesAsTheMachineDoes) {
  struct Fall {
    QString text, zeilenEnde, erwartet;
  };
  const Fall faelle[] = {
      // A chunk with CR LF: only CR LF breaks, a lone LF shows without a break.
      {"X\r\nY\n", CRLF, "X" + m("0D") + m("0A") + CRLF + "Y" + m("0A")},
      // Without CR LF a lone CR or LF breaks the line, also as last character.
      {"A\rB\n", CRLF, "A" + m("0D") + CRLF + "B" + m("0A") + CRLF},
      // A control character that is the whole line end breaks; others do not.
      {"A\x03" "B\x02", QStringLiteral("\x03"), "A" + m("03") + CRLF + "B" + m("02")},
      {QString(QChar(0)) + "\x1F\x7F\u00C4", CRLF, m("00") + m("1F") + "\x7F\u00C4"},
      {"", CRLF, ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(TerminalSichtbar(f.text, M, f.zeilenEnde), f.erwartet) << f.text.toStdString();
}

TEST(ZeilenendenAlsCRLF, TurnsTheLineEndIntoCRLFAndDropsOtherControlCharacters) {
  struct Fall {
    QString text, zeilenEnde, erwartet;
  };
  const Fall faelle[] = {
      {"C\r\nD", CRLF, "C\r\nD\r\n"},
      {"AB", CRLF, "AB\r\n"},
      // The machine's line end is not in the text: the kind the text holds counts.
      {"A\rB\x01\tC" + QString(M), CRLF, "A\r\nB\tC\r\n"},
      {"A\nB", CRLF, "A\r\nB\r\n"},
      {"A\n\r\rB\nC", CRLF, "A\r\nBC\r\n"},  // LF CR CR is the last kind found; the lone LF is dropped
      {"A\rB", QStringLiteral("\r"), "A\r\nB\r\n"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(ZeilenendenAlsCRLF(f.text, f.zeilenEnde, M), f.erwartet) << f.text.toStdString();
}

TEST(TerminalZeilenText, ChunksContinueTheOpenLastLine) {
  const auto plain = [](const QString& c) { return ZeilenendenAlsCRLF(c, CRLF, M); };
  EXPECT_EQ(fenster({"AB", "C\r\nD"}, plain), (QStringList{"ABC", "D"}));
  EXPECT_EQ(fenster({"AB", "C\r\nD", "E"}, plain), (QStringList{"ABC", "DE"}));
  const auto sichtbar = [](const QString& c) { return TerminalSichtbar(c, M, CRLF); };
  EXPECT_EQ(fenster({"X\r\nY\n"}, sichtbar), (QStringList{"X" + m("0D") + m("0A"), "Y" + m("0A")}));
  EXPECT_EQ(TerminalZeilenText("a\rb\nc\r\n\r\n"), QStringLiteral("a\nb\nc\n"));
  EXPECT_EQ(TerminalZeilenText(""), QString());
}

TEST(TerminalTastendruck, SendsTheKeyTheLineEndOrTheCodeOfAMarkerGroup) {
  const auto hex = [](const QString& code) -> QString {
    bool ok = false;
    const int wert = code.mid(1).toInt(&ok, 16);
    return ok ? QString(QChar(wert)) : QStringLiteral(" ");
  };
  struct Fall {
    const char* name;
    QChar zeichen;
    bool strg, sonderTasten;
    QString links, senden;
    bool merken;
  };
  const Fall faelle[] = {
      {"plain key", u'a', false, false, "xy", "a", false},
      {"the marker itself", M, false, false, "", "", false},
      {"first hex digit", u'0', false, false, "G" + QString(M), "", false},
      {"second digit completes the code", u'D', false, false, "G" + QString(M) + "0", "\r", false},
      {"no hex code", u'Z', false, false, QString(M) + "0", "", false},
      {"the code 20 is a blank", u'0', false, false, QString(M) + "2", " ", false},
      {"Ctrl key not sent", QChar(3), true, false, "", "", false},
      {"Ctrl key sent when allowed", QChar(3), true, true, "", QString(QChar(3)), false},
      {"Backspace not sent", QChar(8), false, false, "ab", "", false},
      {"Backspace sent when allowed", QChar(8), false, true, "ab", QString(QChar(8)), false},
      {"Enter sends the line end", QChar(13), false, false, "G1", "\r\n", true},
  };
  for (const Fall& f : faelle) {
    const TerminalTaste t = TerminalTastendruck(f.zeichen, f.strg, f.sonderTasten, M, f.links, CRLF, hex);
    EXPECT_EQ(t.senden, f.senden) << f.name;
    EXPECT_EQ(t.zeileMerken, f.merken) << f.name;
  }
  EXPECT_EQ(TerminalCursorTaste(Qt::Key_Up), QStringLiteral("\x1B[A"));
  EXPECT_EQ(TerminalCursorTaste(Qt::Key_End), QStringLiteral("\x1B[K"));
  EXPECT_EQ(TerminalCursorTaste(Qt::Key_A), QString());
}

TEST(TerminalPositionText, RightAlignsColumnAndLine) {
  EXPECT_EQ(TerminalPositionText(0, 0, 1), QStringLiteral("Sp:   1  Ze:    1/1"));
  EXPECT_EQ(TerminalPositionText(119, 1233, 2000), QStringLiteral("Sp: 120  Ze: 1234/2000"));
}
