#pragma once
// The lock of a window during a transfer: in force at once, shown late. A
// machine that uploads a short program keeps the window locked for a few
// milliseconds; disabling and enabling every control for that repaints the
// whole window twice and costs many times the transfer itself. So the
// controls and the wait cursor change only when a lock lasts kZeigenMs;
// until then the user's clicks, keys and wheel turns on the locked controls
// are held back, so that a short lock locks as a shown one does. Esc always
// passes: it stops a running transfer. The window's own key handling sees a
// held-back key first, as it does under a shown lock, where the keys go past
// the disabled controls: "Ende (F10)" ends the program while a machine keeps
// uploading.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

class TFensterSperre : public QObject {
public:
  static constexpr int kZeigenMs = 150;

  // Elemente: the controls the lock covers (asked anew each time);
  // Zeigen(gesperrt): gives them their state (the wait cursor is the lock's own);
  // Tasten(obj, ev): the window's key handling, which sees a held-back key first.
  TFensterSperre(QObject* parent, std::function<QList<QWidget*>()> Elemente, std::function<void(bool)> Zeigen,
                 std::function<void(QObject*, QEvent*)> Tasten = {});
  ~TFensterSperre() override;

  // The lock's state after a change of its depth; a shown lock shows again.
  void Setze(bool gesperrt);
  bool Gezeigt() const { return m_gezeigt; }
  // w is a covered control or inside one while the lock is in force.
  bool Gesperrt(const QWidget* w) const;

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  void Anzeigen(bool gesperrt);

  std::function<QList<QWidget*>()> m_elemente;
  std::function<void(bool)> m_zeigen;
  std::function<void(QObject*, QEvent*)> m_tasten;
  QTimer m_verzoegerung;
  bool m_gesperrt = false;
  bool m_gezeigt = false;
  bool m_filter = false;
};
