#pragma once
// Widgets and other objects are found by their object name (key tables, tests,
// the settings page), so each is created with it.
#include <QString>
#include <utility>

template <typename T, typename... Args>
T* neu(const char* name, Args&&... args) {
  T* w = new T(std::forward<Args>(args)...);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
