#pragma once

#include "filters/case_conversion.h"
#include "filters/text_mode_filter.h"
#include "filters/utf8_case_map.h"

namespace tessik {

/// Upper case in every script (full mapping: ß to SS) in UTF-8 text; the design's in Windows text.
class TUtf8UpperCase : public TTextModeFilter<TConvertToUpperCase> {
public:
  TUtf8UpperCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale = {});

protected:
  void convertUtf8(std::string_view text, std::string& out) override;

private:
  TUtf8CaseMap caseMap_;
};

/// Lower case in every script (a final sigma to ς) in UTF-8 text; the design's in Windows text.
class TUtf8LowerCase : public TTextModeFilter<TConvertToLowerCase> {
public:
  TUtf8LowerCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale = {});

protected:
  void convertUtf8(std::string_view text, std::string& out) override;

private:
  TUtf8CaseMap caseMap_;
};

/// Toggle case by character in UTF-8 text: a character with an upper-case form to it, any other
/// to lower case.
class TUtf8ToggleCase : public TTextModeFilter<TConvertToToggleCase> {
public:
  TUtf8ToggleCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale = {});

protected:
  void convertUtf8(std::string_view text, std::string& out) override;

private:
  TUtf8CaseMap caseMap_;
};

/// Random case with one draw per character in UTF-8 text.
class TUtf8RandomCase : public TTextModeFilter<TConvertToRandomCase> {
public:
  TUtf8RandomCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale = {});

protected:
  void convertUtf8(std::string_view text, std::string& out) override;

private:
  TUtf8CaseMap caseMap_;
};

/// Title case in UTF-8 text as ICU does it in the user's locale: a word is a word by Unicode's
/// word boundaries ("it's", "l’homme", "1st" and "22nd" are one word each); its first letter,
/// digit or symbol goes to title case (ǆ to ǅ) and the rest to lower case, so "1st" stays.
class TUtf8TitleCase : public TTextModeFilter<TConvertToTitleCase> {
public:
  TUtf8TitleCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale = {});
  ~TUtf8TitleCase() override;

protected:
  void convertUtf8(std::string_view text, std::string& out) override;

private:
  std::string locale_;
  std::unique_ptr<icu::BreakIterator> words_;
};

/// Sentence case with Unicode letters in UTF-8 text: the first letter after a sentence break goes
/// to title case; other letters keep their case.
class TUtf8SentenceCase : public TTextModeFilter<TConvertToSentenceCase> {
public:
  TUtf8SentenceCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale = {});

protected:
  void convertUtf8(std::string_view text, std::string& out) override;

private:
  TUtf8CaseMap caseMap_;
};

} // namespace tessik
