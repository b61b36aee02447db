#pragma once
// Auto-completion options of the edit fields and the enumerator that hands a
// list's items to the completion. Member n of the options stands for the flag
// 2^n, so a set converts bit for bit to and from a flag word.
#include <QPointer>
#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

enum TAutoCompleteOption : unsigned {
  acoAutoSuggest = 1u << 0,         // a list of suggestions drops down below the field
  acoAutoAppend = 1u << 1,          // the rest of the first suggestion is appended, selected
  acoSearch = 1u << 2,              // kept without effect
  acoFilterPrefixes = 1u << 3,      // kept without effect
  acoUseTab = 1u << 4,              // Tab takes the suggestion
  acoUpDownKeyDropsList = 1u << 5,  // Up and Down open the suggestions
  acoRtlReading = 1u << 6,          // suggestions read right to left
  acoWordFilter = 1u << 7,          // kept without effect
  acoNoPrefixFiltering = 1u << 8,   // kept without effect
};
using TAutoCompleteOptions = unsigned;  // set of TAutoCompleteOption

// Enumerates the items of a list (read live at every call) or of the first
// column of an item model. True stands for "all asked for" (S_OK), false for
// "fewer" (S_FALSE).
class TEnumString {
public:
  explicit TEnumString(const QStringList* strings = nullptr);
  explicit TEnumString(const QAbstractItemModel* model);

  // Up to celt items from the current position; fetched (when given) gets their number.
  bool Next(int celt, QStringList& rgelt, int* fetched = nullptr);
  bool Skip(int celt);
  bool Reset();
  // Not supported: sets the result to none and answers false.
  bool Clone(TEnumString*& ppenum) const;

  int Position() const { return FIndex; }

private:
  int Anzahl() const;
  QString Eintrag(int i) const;

  const QStringList* FStrings = nullptr;
  QStringList FEigene;  // the empty list of an enumerator created without one
  QPointer<const QAbstractItemModel> FModel;
  bool FMitModel = false;
  int FIndex = 0;
};
