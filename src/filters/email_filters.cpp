#include "filters/email_filters.h"

#include "platform/code_page.h"

namespace tessik {

namespace {

// Real addresses are far shorter (254 bytes for mail; web addresses of more than a few KB are
// refused by servers). A candidate that grows past these is text, not an address: it is followed
// to its end as usual but no longer held, so a run without terminators cannot eat memory.
constexpr std::size_t kLongestEmail = 4096;
constexpr std::size_t kLongestURL = 16384;

// Appends [from, to) to `part` while `held` bytes and the run stay within `limit`; past it the
// candidate is marked too long and the part no longer grows.
void hold(std::string& part, std::size_t held, const unsigned char* from, const unsigned char* to,
          std::size_t limit, bool& tooLong) {
  const auto size = static_cast<std::size_t>(to - from);
  if (tooLong || held + size > limit) {
    tooLong = true;
    return;
  }
  part.append(reinterpret_cast<const char*>(from), size);
}

} // namespace

TExtractEmails::TExtractEmails(std::unique_ptr<TFilter> next, TTextMode mode)
    : TGenericStateMachine(std::move(next)), text_(mode) {
  for (int c = 33; c <= 127; ++c) {
    localChars_[c] = true;
    domainChars_[c] = true;
  }
  for (unsigned char c : std::string_view(",;<>[]")) {
    localChars_[c] = false;
    domainChars_[c] = false;
  }
  for (unsigned char c : std::string_view("\"'()`"))
    domainChars_[c] = false;
}

bool TExtractEmails::write(std::string_view chunk) {
  output_.clear();
  const CharSet& start = wordChars();
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
  const auto* const end = p + chunk.size();
  while (p < end) {
    switch (state) {
    case 0:
      while (p < end && !start[*p])
        ++p;
      if (p == end)
        break;
      localPart_.assign(1, static_cast<char>(*p++));
      tooLong_ = false;
      state = 1;
      break;
    case 1: {
      const auto* run = p;
      while (p < end && *p != '@' && localChars_[*p])
        ++p;
      hold(localPart_, localPart_.size(), run, p, kLongestEmail, tooLong_);
      if (p == end)
        break;
      if (*p == '@') {
        domainPart_.assign(1, '@');
        state = 2;
      } else {
        state = 0;
      }
      ++p;
      break;
    }
    default: {
      const auto* run = p;
      while (p < end && domainChars_[*p])
        ++p;
      hold(domainPart_, localPart_.size() + domainPart_.size(), run, p, kLongestEmail, tooLong_);
      if (p == end)
        break;
      if (!tooLong_ && domainPart_.find('.') != std::string::npos) {
        output_ += localPart_;
        output_ += domainPart_;
        output_ += text_.lineBreak();
      }
      state = 0;
      ++p;
      break;
    }
    }
  }
  return writeNext(output_);
}

TExtractURLs::TExtractURLs(std::unique_ptr<TFilter> next, TTextMode mode)
    : TGenericStateMachine(std::move(next)), text_(mode) {
  for (unsigned char c : std::string_view("\t\n\r \"'<>[]"))
    terminators_[c] = true;
}

bool TExtractURLs::write(std::string_view chunk) {
  output_.clear();
  const TCodePage& codePage = ansiCodePage();
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
  const auto* const end = p + chunk.size();
  while (p < end) {
    const unsigned char c = *p;
    if (state == 20) {
      const auto* run = p;
      while (p < end && !terminators_[*p])
        ++p;
      hold(address_, address_.size(), run, p, kLongestURL, tooLong_);
      if (p == end)
        break;
      if (!tooLong_) {
        output_ += address_;
        output_ += text_.lineBreak();
      }
      state = 0;
      ++p;
      continue;
    }
    const unsigned char upper = codePage.upperOf(c);
    if (state == 0) {
      switch (upper) {
      case 'F':
        expected_ = "TP://";
        break;
      case 'G':
        expected_ = "OPHER://";
        break;
      case 'H':
        expected_ = "TTP";
        break;
      case 'M':
        expected_ = "AILTO:";
        break;
      case 'N':
        expected_ = "NTP://";
        break;
      default:
        ++p;
        continue;
      }
      address_.assign(1, static_cast<char>(c));
      tooLong_ = false;
      state = 1;
      ++p;
      continue;
    }
    if (state == 10) {
      // After "http": a secure scheme, the plain one, or no address at all.
      if (upper == 'S') {
        address_ += 's';
        expected_ = "://";
        state = 1;
        ++p;
      } else if (c == ':') {
        address_ += ':';
        expected_ = "//";
        state = 1;
        ++p;
      } else {
        state = 0; // the character starts over
      }
      continue;
    }
    // Matching the rest of a scheme; a mismatch lets the character start another.
    if (upper != static_cast<unsigned char>(expected_[static_cast<std::size_t>(state - 1)])) {
      state = 0;
      continue;
    }
    ++p;
    if (static_cast<std::size_t>(state) < expected_.size()) {
      ++state;
      continue;
    }
    address_ += expected_;
    std::string& scheme = address_;
    for (char& ch : scheme)
      ch = static_cast<char>(codePage.lowerOf(static_cast<unsigned char>(ch)));
    state = expected_ == "TTP" ? 10 : 20;
  }
  return writeNext(output_);
}

void TRemoveEmailHeaders::openOutput(std::string_view name) {
  inBody_ = false;
  TProcessLines::openOutput(name);
}

void TRemoveEmailHeaders::processLine(std::string& output, std::string_view terminator) {
  if (!inBody_) {
    if (lineText.empty())
      inBody_ = true;
    return;
  }
  if (lineText == ".") {
    inBody_ = false;
    return;
  }
  output += lineText;
  output += terminator;
}

} // namespace tessik
