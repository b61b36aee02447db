/*
 * Supplies text measurements at one fixed pixel height, from Qt's font metrics or, when the
 * application object is no QGuiApplication, from fixed proportions. The Qt variant keeps one
 * current font: SetzeSchrift selects it and the measuring calls read it, so a caller selects
 * before it measures. Metrics are kept per requested name, and the list of families is read once,
 * on the first lookup.
 */
#include "drawing/DxfSchriftMesser.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <optional>

namespace {

constexpr int MessHoehePx = 96; // the font height -96 of the measuring canvas

class QtSchriftMesser final : public TDxfSchriftMesser {
public:
  QString SchriftImSystem(const QString& name) override {
    if (!m_familien) {
      m_familien.emplace();
      const QStringList alle = QFontDatabase::families();
      for (const QString& f : alle) m_familien->insert(f.toUpper(), f);
    }
    return m_familien->value(name.toUpper());
  }
  void SetzeSchrift(const QString& name) override {
    auto it = m_metriken.find(name);
    if (it == m_metriken.end()) {
      QFont f(name);
      f.setPixelSize(MessHoehePx);
      it = m_metriken.insert(name, QFontMetricsF(f));
    }
    // An insert can move the values of the hash, so the pointer is taken anew on each call.
    m_aktiv = &it.value();
  }
  double TextHoehe() override { return metrik().height(); }
  double GlyphHoehe() override { return metrik().tightBoundingRect(QStringLiteral("A")).height(); }
  double TextBreite(const QString& text) override { return metrik().horizontalAdvance(text); }

private:
  const QFontMetricsF& metrik() {
    // Measuring before a first SetzeSchrift uses Arial.
    if (!m_aktiv) SetzeSchrift(QStringLiteral("Arial"));
    return *m_aktiv;
  }
  std::optional<QHash<QString, QString>> m_familien;
  QHash<QString, QFontMetricsF> m_metriken;
  const QFontMetricsF* m_aktiv = nullptr;
};

// Proportions of a common sans-serif font, for programs without a font database.
class SchaetzMesser final : public TDxfSchriftMesser {
public:
  QString SchriftImSystem(const QString&) override { return {}; }
  void SetzeSchrift(const QString&) override {}
  double TextHoehe() override { return MessHoehePx * 1.15; }
  double GlyphHoehe() override { return MessHoehePx * 0.716; }
  // Ten characters give 10 x 96 x 0.55 = 528 pixels, whichever they are.
  double TextBreite(const QString& text) override { return text.size() * MessHoehePx * 0.55; }
};

} // namespace

std::unique_ptr<TDxfSchriftMesser> NeuerSystemSchriftMesser() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::make_unique<QtSchriftMesser>();
  return std::make_unique<SchaetzMesser>();
}
