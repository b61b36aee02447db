#pragma once
// German messages of the regular-expression search. The engine underneath is
// PCRE2 (through QRegularExpression); its errors are mapped to the error codes
// whose texts the program shows, or to the code for an unknown error.
#include <QRegularExpression>
#include <QString>
#include <stdexcept>

// Text of an error code; codes without a text of their own give the unknown error.
QString ErrorMsg(int code);

// An error of the expression engine: codes below 1000 arise while compiling and
// carry the position where compiling stopped.
class ERegExpr : public std::runtime_error {
public:
  ERegExpr(int code, int position);
  int ErrorCode;
  int CompilerErrorPos;
  QString Message() const { return m_message; }

private:
  static QString Text(int code, int position);
  QString m_message;
};

// The nearest code for a compile error that QRegularExpression reports.
int RegExprFehlerCode(const QRegularExpression& ausdruck);
// Compiles the expression; throws ERegExpr when it is invalid.
void PruefeRegExpr(const QRegularExpression& ausdruck);

constexpr int kRegExprUnbekannt = -1;
