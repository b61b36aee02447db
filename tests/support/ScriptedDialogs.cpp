/*
 * Answers the program's dialogs from queues that a test fills beforehand, and notes which boxes
 * and questions came up. Each call takes the front entry of its queue; an empty queue means the
 * default button or a cancelled choice. Open, save and folder choices draw on the same queue of
 * paths, so a test must queue them in the order the program asks.
 */
#include "support/ScriptedDialogs.h"

#include "platform/QtDialoge.h"

namespace {
ScriptedDialogs* g_aktiv = nullptr;
}

ScriptedDialogs::ScriptedDialogs() { g_aktiv = this; }
// An instance replaced by a newer one must not clear the newer one's registration.
ScriptedDialogs::~ScriptedDialogs() {
  if (g_aktiv == this) g_aktiv = nullptr;
}

// Needs a living instance, since the pointer is null before the first and after the registered one
// is gone.
ScriptedDialogs& ScriptedDialogs::aktiv() { return *g_aktiv; }

void ScriptedDialogs::reset() {
  gezeigt.clear();
  piepser = 0;
  eingabeFragen = 0;
  m_antworten.clear();
  m_eingaben.clear();
  m_dateien.clear();
  m_dateiTypen.clear();
}

int ScriptedDialogs::zeige(Nachricht& n) {
  gezeigt.append(n);
  if (m_antworten.empty()) return StandardAntwort(n);
  const int a = m_antworten.front();
  m_antworten.pop_front();
  return a == kEsc ? EscapeAntwort(n) : a;
}

bool ScriptedDialogs::eingabe(const QString&, const QString&, QString& wert) {
  ++eingabeFragen;
  if (m_eingaben.empty()) return false;
  wert = m_eingaben.front();
  m_eingaben.pop_front();
  return true;
}

QString ScriptedDialogs::oeffneDatei(const QString&, const QString&, const QString&) {
  if (m_dateien.empty()) return {};
  const QString d = m_dateien.front();
  m_dateien.pop_front();
  return d;
}

QStringList ScriptedDialogs::oeffneDateien(const QString& t, const QString& s, const QString& f) {
  const QString d = oeffneDatei(t, s, f);
  return d.isEmpty() ? QStringList() : QStringList{d};
}

QString ScriptedDialogs::speichereDatei(const QString& t, const QString& s, const QString& f) {
  int typ = 0;
  return speichereDatei(t, s, f, typ);
}

// Without a queued type, typ keeps the caller's value. It counts from 1: 2 picks the second
// filter's extension, 0 the first's.
QString ScriptedDialogs::speichereDatei(const QString& t, const QString& s, const QString& f, int& typ,
                                        Ueberschreiben frage) {
  if (!m_dateiTypen.empty()) {
    typ = m_dateiTypen.front();
    m_dateiTypen.pop_front();
  }
  const QString datei = oeffneDatei(t, s, f);
  if (datei.isEmpty() || frage == Ueberschreiben::AufruferFragt) return datei;
  const QStringList filter = DateiFilterFuerQt(f).split(QStringLiteral(";;"));
  return MitEndung(datei, EndungDesFilters(filter.value(typ >= 1 ? typ - 1 : 0)));
}

bool ScriptedDialogs::waehleVerzeichnis(const QString&, QString& verzeichnis) {
  if (m_dateien.empty()) return false;
  verzeichnis = m_dateien.front();
  m_dateien.pop_front();
  return true;
}
