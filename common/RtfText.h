#pragma once
// Text for RTF and XML documents: characters that the format reserves are
// escaped, so any text reads back as it was written.
#include <QByteArray>
#include <QString>

// RTF in Windows-1252: "\", "{", "}" escaped, TAB as \tab, other characters
// as \'hh or, outside Windows-1252, as \uN? (signed 16 bit).
void RtfTextAnhaengen(const QString& text, QByteArray& aus);
// XML 1.0 text and attribute values: & < > " escaped; control characters that
// XML does not allow become U+FFFD.
void XmlTextAnhaengen(const QString& text, QString& aus);
