/*
 * Reads the library's source files as text and checks the header name in each include line against
 * Qt's widget folders.
 */
#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// The core library of the document manager includes no widget header.
TEST(DokuKern, KeinWidgetHeader) {
  const QStringList quellen = QString::fromUtf8(MILLORA_DOKU_KERN_QUELLEN).split(u'|', Qt::SkipEmptyParts);
  QStringList widgetOrdner;
  for (const QString& d : QString::fromUtf8(MILLORA_WIDGETS_INCLUDES).split(u'|', Qt::SkipEmptyParts))
    if (d.endsWith(QStringLiteral("QtWidgets"))) widgetOrdner << d;
  // With no widget folder the check by file name below would have nothing to compare and would
  // pass unnoticed.
  ASSERT_FALSE(widgetOrdner.isEmpty());
  ASSERT_GE(quellen.size(), 4);
  const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"),
                                   QRegularExpression::MultilineOption);
  for (const QString& q : quellen) {
    QFile f(q);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << q.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = include.globalMatch(text); it.hasNext();) {
      const QString h = it.next().captured(1);
      // Catches the form QtWidgets/QLabel; a bare QLabel is caught below, because a file of that
      // name exists in the widget folder.
      EXPECT_FALSE(h.startsWith(QStringLiteral("QtWidgets"))) << q.toStdString() << ": " << h.toStdString();
      for (const QString& d : widgetOrdner)
        EXPECT_FALSE(QFile::exists(d + u'/' + h)) << q.toStdString() << " includes " << h.toStdString();
    }
  }
}
