/*
 * Builds the editor's set of syntax highlighters from a constant table, one lexer object per row,
 * and answers what each is called and which file filter belongs to it. A row picks its lexer class
 * by a kind, so languages without a lexer class of their own here share the plain one and differ
 * only in their texts. Those texts are stored on the lexer object as Qt properties when the list
 * is built, and the query functions read them back later. They therefore work on a bare QsciLexer
 * pointer, with no need for the table or the concrete class.
 */
#include "editor/SynHighlighterListe.h"

#include "editor/SynHighlighterCNC.h"

#include "editor/QsciLexerEinbindung.h"

namespace {

// Keys of the properties that carry the texts. Writer and readers must use the same key, since a
// property that was not set reads as an invalid QVariant and not as an error.
const char* const kLanguage = "LanguageName";
const char* const kFriendly = "FriendlyLanguageName";
const char* const kFilter = "DefaultFilter";

// Chooses the lexer class in Erzeuge, not the language: SynPHPSyn1 is of kind Html and
// SynUnrealSyn1 of kind Cpp.
enum class Art { Plain, Pascal, Cpp, Fortran, Perl, Html, Xml, Java, JavaScript, Css, CSharp, Sql, Batch, Ini, TeX,
                 Python, Tcl, Ruby, Bash, Idl, Cnc };

struct Komponente {
  // Becomes the object name. It differs in every row, while language does not: SynModelicaSyn1 and
  // SynModelicaSyn2 are alike in everything else.
  const char* name;
  const char16_t* language;
  const char16_t* friendly;
  // nullptr stands for kCppFilter. An empty string is a value of its own and stays empty, as for
  // SynGeneralSyn1.
  const char16_t* filter;
  Art art;
};

// Shown text and patterns are separated by "|", the patterns among themselves by ";". The
// extensions stand in both halves, so a new one has to be added twice. SynCppSyn1 and
// SynUnrealSyn1 both take this filter.
const QString kCppFilter = QStringLiteral(
    "C/C++ Dateien (*.c;*.cpp;*.cc;*.h;*.hpp;*.hh;*.cxx;*.hxx;*.cu)|*.c;*.cpp;*.cc;*.h;*.hpp;*.hh;*.cxx;*.hxx;*.cu");

// clang-format off
const Komponente kKomponenten[] = {
  {"SynPasSyn1", u"ObjectPascal", u"Delphi/Object Pascal", u"Pascal Dateien (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc", Art::Pascal},
  {"SynDfmSyn1", u"DFM", u"Delphi Formular", u"Delphi Formulare (*.dfm;*.xfm)|*.dfm;*.xfm", Art::Plain},
  {"SynCppSyn1", u"CandCPlusPlus", u"C/C++", nullptr, Art::Cpp},
  {"SynVBSyn1", u"VisualBASIC", u"Visual Basic", u"Visual Basic Dateien (*.bas)|*.bas", Art::Plain},
  {"SynVBScriptSyn1", u"VBScript", u"MS VBScript", u"VBScript Dateien (*.vbs)|*.vbs", Art::Plain},
  {"SynFortranSyn1", u"Fortran", u"Fortran", u"Fortran Dateien (*.f;*.for;*.f90)|*.f;*.for;*.f90", Art::Fortran},
  {"SynFoxproSyn1", u"Foxpro", u"Foxpro", u"Foxpro Dateien (*.prg)|*.prg", Art::Plain},
  {"SynPerlSyn1", u"Perl", u"Perl", u"Perl Dateien (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi", Art::Perl},
  {"SynCobolSyn1", u"COBOL", u"COBOL", u"COBOL Dateien (*.cbl;*.cob)|*.cbl;*.cob", Art::Plain},
  {"SynAsmSyn1", u"x86Assembly", u"x86 Assembler", u"x86 Assembler Dateien (*.asm)|*.asm", Art::Plain},
  {"SynHTMLSyn1", u"HTML", u"HTML", u"HTML Dokumente (*.htm;*.html)|*.htm;*.html", Art::Html},
  {"SynXMLSyn1", u"XML", u"XML", u"XML Dokumente (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd", Art::Xml},
  {"SynJavaSyn1", u"Java", u"Java", u"Java Dateien (*.java)|*.java", Art::Java},
  {"SynJScriptSyn1", u"JavaScript", u"JavaScript", u"JavaScript Dateien (*.js)|*.js", Art::JavaScript},
  {"SynPHPSyn1", u"PHP", u"PHP", u"PHP Dateien (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc", Art::Html},
  {"SynCssSyn1", u"CSS", u"Cascading Style Sheet", u"Cascading Style Sheets (*.css)|*.css", Art::Css},
  {"SynCSSyn1", u"CSharp", u"C#", u"C# Dateien (*.cs)|*.cs", Art::CSharp},
  {"SynSQLSyn1", u"SQL", u"SQL", u"SQL Dateien (*.sql)|*.sql", Art::Sql},
  {"SynBatSyn1", u"MSDOSBatch", u"MS-DOS Batch", u"MS-DOS Batch Dateien (*.bat;*.cmd)|*.bat;*.cmd", Art::Batch},
  {"SynIniSyn1", u"INI", u"INI", u"INI Dateien (*.ini)|*.ini", Art::Ini},
  {"SynURISyn1", u"URI", u"URL/Link", u"Alle Dateien (*.*)|*.*", Art::Plain},
  {"SynTeXSyn1", u"TeX", u"TeX", u"TeX Dateien (*.tex)|*.tex", Art::TeX},
  {"SynEiffelSyn1", u"Eiffel", u"Eiffel", u"Eiffel (*.e;*.ace)|*.e;*.ace", Art::Plain},
  {"SynGeneralSyn1", u"General", u"General", u"", Art::Plain},
  {"SynM3Syn1", u"Modula3", u"Modula-3", u"Modula-3 Dateien (*.m3)|*.m3", Art::Plain},
  {"SynAWKSyn1", u"AWK", u"AWK Script", u"AWK Scripts (*.awk)|*.awk", Art::Plain},
  {"SynDWSSyn1", u"ObjectPascal", u"Delphi/Object Pascal", u"DWScript Dateien (*.dws;*.pas;*.inc)|*.dws;*.pas;*.inc", Art::Pascal},
  {"SynKixSyn1", u"KiXtart", u"KiXtart", u"KiXtart Scripts (*.kix)|*.kix", Art::Plain},
  {"SynPythonSyn1", u"Python", u"Python", u"Python Dateien (*.py;*.pyw)|*.py;*.pyw", Art::Python},
  {"SynTclTkSyn1", u"TclTk", u"Tcl/Tk", u"Tcl/Tk Dateien (*.tcl)|*.tcl", Art::Tcl},
  {"SynGWScriptSyn1", u"GWScript", u"GW-TEL", u"GW-TEL Scripts (*.gws)|*.gws", Art::Plain},
  {"SynRubySyn1", u"Ruby", u"Ruby", u"Ruby Dateien (*.rb;*.rbw)|*.rb;*.rbw", Art::Ruby},
  {"SynUNIXShellScriptSyn1", u"UNIXShellScript", u"UNIX Shell Script", u"UNIX Shell Scripts (*.sh)|*.sh", Art::Bash},
  {"SynCACSyn1", u"CA-Clipper", u"CA-Clipper", u"CA-Clipper Dateien (*.prg;*.ch;*.inc)|*.prg;*.ch;*.inc", Art::Plain},
  {"SynCacheSyn1", u"CacheObjectScript", u"Cache Object Script", u"Cache Dateien (*.mac;*.inc;*.int)|*.mac;*.inc;*.int", Art::Plain},
  {"SynSDDSyn1", u"SemantaDataDictionary", u"Semanta DD", u"Semanta DD Dateien (*.sdd)|*.sdd", Art::Plain},
  {"SynADSP21xxSyn1", u"ADSP21xx", u"DSP", u"DSP Dateien (*.dsp;*.inc)|*.dsp;*.inc", Art::Plain},
  {"SynHC11Syn1", u"68HC11Assembler", u"68HC11 Assembler", u"68HC11 Assembler Dateien (*.hc11;*.asm;*.asc)|*.hc11;*.asm;*.asc", Art::Plain},
  {"SynHP48Syn1", u"HP48", u"HP48", u"HP48 Dateien (*.s;*.sou;*.a;*.hp)|*.s;*.sou;*.a;*.hp", Art::Plain},
  {"SynSTSyn1", u"StructuredText", u"Structured Text", u"Structured Text Dateien (*.st)|*.st", Art::Plain},
  {"SynDmlSyn1", u"DML", u"GEMBASE DML", u"GEMBASE Dateien (*.dml;*.gem)|*.dml;*.gem", Art::Plain},
  {"SynModelicaSyn1", u"Modelica", u"Modelica", u"Modelica Dateien (*.mo)|*.mo", Art::Plain},
  {"SynModelicaSyn2", u"Modelica", u"Modelica", u"Modelica Dateien (*.mo)|*.mo", Art::Plain},
  {"SynSMLSyn1", u"StandardML", u"Standard ML", u"Standard ML Dateien (*.sml)|*.sml", Art::Plain},
  {"SynInnoSyn1", u"InnoSetupScript", u"Inno Setup Script", u"Inno Setup Scripts (*.iss)|*.iss", Art::Plain},
  {"SynBaanSyn1", u"Baan4GL", u"Baan 4GL", u"Baan 4GL Dateien (*.cln)|*.cln", Art::Plain},
  {"SynGalaxySyn1", u"Galaxy", u"Galaxy", u"Galaxy Dateien (*.gtv;*.galrep)|*.gtv;*.galrep", Art::Plain},
  {"SynProgressSyn1", u"Progress", u"Progress", u"Progress Dateien (*.w;*.p;*.i)|*.w;*.p;*.i", Art::Plain},
  {"SynMsgSyn1", u"SynGenMsg", u"SynGen Msg", u"SynGen Msg Dateien (*.msg)|*.msg", Art::Plain},
  {"SynIdlSyn1", u"CORBAIDL", u"CORBA IDL", u"CORBA IDL Dateien (*.idl)|*.idl", Art::Idl},
  {"SynUnrealSyn1", u"UnrealScript", u"Unreal", nullptr, Art::Cpp},
  {"SynCPMSyn1", u"COASProductManagerReport", u"COAS Product Manager Report", u"COAS Product Manager Reports (*.rdf;*.rif;*.rmf;*.rxf)|*.rdf;*.rif;*.rmf;*.rxf", Art::Plain},
  {"SynHaskellSyn1", u"Haskell", u"Haskell", u"Haskell Dateien (*.hs;*.lhs)|*.hs;*.lhs", Art::Plain},
  {"SynLDRSyn1", u"LEGOLDraw", u"LEGO LDraw", u"LEGO LDraw Dateien (*.ldr)|*.ldr", Art::Plain},
  {"SynDOTSyn1", u"DOT", u"DOT Graph Drawing Description", u"DOT Graph Drawing Descriptions (*.dot)|*.dot", Art::Plain},
  {"SynRCSyn1", u"RC", u"Resource", u"Resource Dateien (*.rc)|*.rc", Art::Plain},
  {"SynCNCSyn1", u"CNC-Numeric", u"CNC Numeric", u"CNC Dateien (*.cnc;*.din;*.ncp;*.tap;*.mpf;*.dat)|*.cnc;*.din;*.ncp;*.tap;*.mpf;*.dat", Art::Cnc},
};
// clang-format on

QsciLexer* Erzeuge(Art art, QObject* parent) {
  // Without a default label the compiler can warn when a new Art has no case. At run time such a
  // value would leave the switch and get the plain lexer.
  switch (art) {
  case Art::Pascal: return new QsciLexerPascal(parent);
  case Art::Cpp: return new QsciLexerCPP(parent);
  case Art::Fortran: return new QsciLexerFortran(parent);
  case Art::Perl: return new QsciLexerPerl(parent);
  case Art::Html: return new QsciLexerHTML(parent);
  case Art::Xml: return new QsciLexerXML(parent);
  case Art::Java: return new QsciLexerJava(parent);
  case Art::JavaScript: return new QsciLexerJavaScript(parent);
  case Art::Css: return new QsciLexerCSS(parent);
  case Art::CSharp: return new QsciLexerCSharp(parent);
  case Art::Sql: return new QsciLexerSQL(parent);
  case Art::Batch: return new QsciLexerBatch(parent);
  case Art::Ini: return new QsciLexerProperties(parent);
  case Art::TeX: return new QsciLexerTeX(parent);
  case Art::Python: return new QsciLexerPython(parent);
  case Art::Tcl: return new QsciLexerTCL(parent);
  case Art::Ruby: return new QsciLexerRuby(parent);
  case Art::Bash: return new QsciLexerBash(parent);
  case Art::Idl: return new QsciLexerIDL(parent);
  // The one highlighter with a scanner of its own, derived from QsciLexerCustom; the other cases
  // above use lexers that come with QScintilla.
  case Art::Cnc: return new TSynCNCSyn(parent);
  case Art::Plain: break;
  }
  return new TSynPlainSyn(parent);
}

} // namespace

// The property goes before the lexer's own language(), because rows share classes: the lexer of
// SynPHPSyn1 is a QsciLexerHTML, yet the name given here is "PHP". A null pointer gives an empty
// string.
QString LanguageName(const QsciLexer* h) {
  if (!h) return QString();
  const QVariant v = h->property(kLanguage);
  // Tests whether the property was set, not whether it has text: a name set to an empty string is
  // returned empty, and only a lexer that never got one falls back to language().
  return v.isValid() ? v.toString() : QString::fromLatin1(h->language());
}

// Works like LanguageName but on the name meant for display, for example "C/C++" where the other
// gives "CandCPlusPlus". Both fall back to the same language().
QString FriendlyLanguageName(const QsciLexer* h) {
  if (!h) return QString();
  const QVariant v = h->property(kFriendly);
  return v.isValid() ? v.toString() : QString::fromLatin1(h->language());
}

// There is no fallback here: a lexer without the property gives the same empty string as one whose
// filter is empty, so callers can't tell the two apart.
QString DefaultFilter(const QsciLexer* h) { return h ? h->property(kFilter).toString() : QString(); }

// Replaces all three texts at once. Unlike the query functions it needs a non-null h. Passing an
// empty name still sets the property, which turns off the fallback to language().
void SetzeHighlighterTexte(QsciLexer* h, const QString& language, const QString& friendly, const QString& filter) {
  h->setProperty(kLanguage, language);
  h->setProperty(kFriendly, friendly);
  h->setProperty(kFilter, filter);
}

// Styled by the editor, which gives long lines their pieces (TSynEdit::TeileInLaeufe).
int TSynPlainSyn::lexerId() const { return QsciScintillaBase::SCLEX_CONTAINER; }

// In QScintilla an empty description marks a style number as not in use, so this lexer presents
// style 0 as its only one.
QString TSynPlainSyn::description(int style) const { return style == 0 ? QStringLiteral("Standard") : QString(); }

// Each call creates a new, independent set in table order, so index 0 is SynPasSyn1. The parent is
// handed to every lexer; with a null parent the caller has to delete them.
QVector<QsciLexer*> ErzeugeHighlighter(QObject* parent) {
  QVector<QsciLexer*> liste;
  liste.reserve(int(std::size(kKomponenten)));
  for (const Komponente& k : kKomponenten) {
    QsciLexer* h = Erzeuge(k.art, parent);
    // Tells apart rows that share a language name: SynPasSyn1 and SynDWSSyn1 are both
    // "ObjectPascal" but have different filters.
    h->setObjectName(QLatin1String(k.name));
    // The null check has to come before the conversion, since fromUtf16 turns a null pointer into
    // an empty string and the C++ rows would lose their filter.
    SetzeHighlighterTexte(h, QString::fromUtf16(k.language), QString::fromUtf16(k.friendly),
                          k.filter ? QString::fromUtf16(k.filter) : kCppFilter);
    liste.push_back(h);
  }
  return liste;
}
