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
  for (int c = '0'; c <= '9'; ++c)
    atext_[c] = hostChars_[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c)
    atext_[c] = atext_[c + 32] = hostChars_[c] = hostChars_[c + 32] = true;
  for (unsigned char c : std::string_view("!#$%&'*+-/=?^_`{|}~"))
    atext_[c] = true;
  hostChars_['-'] = true;
}

void TExtractEmails::beginFile() {
  run_.clear();
  tooLong_ = false;
  TGenericStateMachine::beginFile();
}

bool TExtractEmails::inRun(unsigned char c, const CharSet& word) const {
  return atext_[c] || c == '.' || c == '@' || word[c];
}

// The domain after the at sign at `at`: labels of letters, digits and inner hyphens joined by
// full stops, two at least; where it ends, or `at` when there is none.
std::size_t TExtractEmails::domainEnd(std::size_t at) const {
  std::size_t pos = at + 1;
  std::size_t labels = 0;
  std::size_t end = at;
  for (;;) {
    std::size_t tokenEnd = pos;
    while (tokenEnd < run_.size() && hostChars_[static_cast<unsigned char>(run_[tokenEnd])])
      ++tokenEnd;
    if (tokenEnd == pos || run_[pos] == '-')
      break;
    std::size_t labelEnd = tokenEnd;
    while (run_[labelEnd - 1] == '-')
      --labelEnd;
    if (labels >= 1)
      end = labelEnd;
    if (labelEnd < tokenEnd || tokenEnd == run_.size() || run_[tokenEnd] != '.')
      break;
    ++labels;
    pos = tokenEnd + 1;
  }
  return end;
}

// Writes the addresses in the held run of address characters. Before each at sign the local part
// is the longest run of atoms joined by single full stops that starts with a word character (a
// letter of the code page may start it, not continue it); after it, the domain. An address
// is written only when something follows it.
void TExtractEmails::writeAddresses(const CharSet& word) {
  std::size_t from = 0; // where the next local part may start
  for (std::size_t at = run_.find('@'); at != std::string::npos; at = run_.find('@', at + 1)) {
    if (at == from || run_[at - 1] == '.')
      continue;
    std::size_t atoms = at; // the atoms and full stops in front of the at sign start here
    while (atoms > from) {
      const auto c = static_cast<unsigned char>(run_[atoms - 1]);
      if (!atext_[c] && !(c == '.' && run_[atoms] != '.'))
        break;
      --atoms;
    }
    std::size_t start = atoms;
    while (start < at && !(atext_[static_cast<unsigned char>(run_[start])] &&
                           word[static_cast<unsigned char>(run_[start])]))
      ++start;
    if (start == atoms && atoms > from) {
      // A letter beyond ASCII starts the address when it starts a word.
      const auto before = static_cast<unsigned char>(run_[atoms - 1]);
      if (word[before] && (atoms - 1 == from || !word[static_cast<unsigned char>(run_[atoms - 2])]))
        start = atoms - 1;
    }
    if (start == at)
      continue;
    const std::size_t end = domainEnd(at);
    if (end == at || end == run_.size())
      continue;
    output_.append(run_, start, end - start);
    output_ += text_.lineBreak();
    from = end;
    at = end - 1;
  }
}

bool TExtractEmails::write(std::string_view chunk) {
  output_.clear();
  const CharSet& word = wordChars();
  const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
  const auto* const end = p + chunk.size();
  while (p < end) {
    const auto* run = p;
    while (p < end && inRun(*p, word))
      ++p;
    hold(run_, run_.size(), run, p, kLongestEmail, tooLong_);
    if (p == end)
      break;
    // The byte that ends the run follows the addresses in it.
    if (!tooLong_) {
      run_.push_back(static_cast<char>(*p));
      writeAddresses(word);
    }
    run_.clear();
    tooLong_ = false;
    ++p;
  }
  return writeNext(output_);
}

bool TExtractEmails::endOfFile(bool interrupted) {
  output_.clear();
  if (!tooLong_ && !interrupted)
    writeAddresses(wordChars());
  run_.clear();
  tooLong_ = false;
  const bool written = output_.empty() || writeNext(output_);
  const bool ended = TGenericStateMachine::endOfFile(interrupted);
  return written && ended;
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
