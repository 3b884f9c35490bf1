#include "run/text_preview.h"

#include "engine/progress_sink.h"
#include "io/generic_ends.h"
#include "run/list_chain.h"
#include "run/stream_diff.h"

#include <cstdlib>

namespace tessik {

namespace {

// Collects the chain's result and its errors.
class TPreviewCollector : public TGenericOutput {
public:
  explicit TPreviewCollector(std::string& text) : text_(text) {}
  bool write(std::string_view chunk) override {
    text_ += chunk;
    return true;
  }

private:
  std::string& text_;
};

class TCollectingSink : public TSilentProgressSink {
public:
  explicit TCollectingSink(std::vector<std::string>& errors) : errors_(errors) {}
  void addError(std::string_view text) override { errors_.emplace_back(text); }

private:
  std::vector<std::string>& errors_;
};

// Takes off at most one LF and then one CR, so "a\r\r\n" keeps its first CR.
std::string withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n')
    line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return std::string(line);
}

// Splits after each LF; a last line without one counts too.
std::string lineEnd(std::string_view line) {
  // Tested before the plain LF, which a CRLF line also ends with.
  if (line.ends_with("\r\n"))
    return "\r\n";
  if (line.ends_with('\n'))
    return "\n";
  if (line.ends_with('\r'))
    return "\r";
  return {};
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(from, end - from));
    from = end;
  }
  return lines;
}

} // namespace

TTextPreview lineUp(std::string_view before, std::string_view after) {
  TTextPreview preview;
  std::string diffText;
  std::size_t read = 0;
  TStreamDiff diff(
      "preview",
      [&](std::string& buffer) {
        // The first call hands over the whole text; the next one, with nothing left, reports the
        // end.
        buffer.append(before.substr(read));
        const bool more = read < before.size();
        read = before.size();
        return more;
      },
      [&](std::string_view text) { diffText += text; });
  diff.addAfter(after);
  diff.finish();
  preview.binary = diff.binary();
  preview.differs = diff.differs();
  if (preview.binary)
    return preview;

  const std::vector<std::string_view> old = linesOf(before);
  const std::vector<std::string_view> now = linesOf(after);
  std::size_t i = 0;
  std::size_t j = 0;
  std::vector<std::string_view> removed;
  std::vector<std::string_view> added;
  const auto flushChange = [&] {
    // Pairs the lines in order; the surplus of the longer side gets rows with the other side
    // absent. Two removed and three added lines make three rows, the last without a before.
    for (std::size_t k = 0; k < std::max(removed.size(), added.size()); ++k) {
      TPreviewRow row;
      row.changed = true;
      row.hasBefore = k < removed.size();
      row.hasAfter = k < added.size();
      if (row.hasBefore) {
        row.before = withoutLineEnd(removed[k]);
        // From the text itself: the diff ends a last line without one with its own.
        const std::size_t at = i - removed.size() + k;
        // i already stands past the removed lines: with i = 6 and two of them, k = 0 is old[4].
        row.beforeEnd = lineEnd(at < old.size() ? old[at] : removed[k]);
      }
      if (row.hasAfter) {
        row.after = withoutLineEnd(added[k]);
        const std::size_t at = j - added.size() + k;
        row.afterEnd = lineEnd(at < now.size() ? now[at] : added[k]);
      }
      preview.rows.push_back(std::move(row));
    }
    removed.clear();
    added.clear();
  };
  const auto same = [&](std::size_t untilBefore) {
    flushChange();
    for (; i < untilBefore && i < old.size() && j < now.size(); ++i, ++j)
      preview.rows.push_back(
          {withoutLineEnd(old[i]), withoutLineEnd(now[j]), true, true, false, {}, {}});
  };
  std::string_view body = diffText;
  constexpr std::string_view kHeader = "--- preview\n+++ preview\n";
  // Left in place, these two lines would be read as a removed and an added one.
  if (body.starts_with(kHeader))
    body.remove_prefix(kHeader.size());
  for (std::string_view line : linesOf(body)) {
    if (line.starts_with("@@ -")) {
      // The lines before the hunk are the same on both sides.
      std::size_t start = std::strtoull(std::string(line.substr(4)).c_str(), nullptr, 10);
      const std::size_t comma = line.find(',', 4);
      const std::size_t space = line.find(' ', 4);
      // A count of 0 names the line before the hunk, any other the hunk's first line: "-8,3"
      // leaves 7 lines before it, "-0,0" none, where start - 1 would wrap around.
      const bool empty = comma < space && line.substr(comma + 1, 1) == "0";
      same(empty ? start : start - 1);
    } else if (!line.empty() && line[0] == '-') {
      removed.push_back(line.substr(1));
      ++i;
    } else if (!line.empty() && line[0] == '+') {
      added.push_back(line.substr(1));
      ++j;
    } else if (!line.empty() && line[0] == ' ') {
      flushChange();
      preview.rows.push_back({withoutLineEnd(line.substr(1)),
                              withoutLineEnd(line.substr(1)),
                              true,
                              true,
                              false,
                              {},
                              {}});
      ++i;
      ++j;
    }
  }
  // Flushes the last change and adds the lines after the last hunk.
  same(old.size());
  return preview;
}

TTextPreview previewText(const TFilterListDocument& list, std::string_view text) {
  const bool truncated = text.size() > kPreviewBytes;
  text = text.substr(0, kPreviewBytes);
  std::string result;
  std::vector<std::string> errors;
  std::unique_ptr<TFilter> chain = buildConversionChain(list, chainContext(list));
  if (chain) {
    chain->lastFilter()->setNext(std::make_unique<TPreviewCollector>(result));
    TCollectingSink sink(errors);
    chain->attachProgress(&sink);
    chain->beginRun();
    chain->setInputName("Preview");
    chain->beginFile();
    chain->openOutput("Preview");
    chain->write(text);
    chain->endOfFile(false);
    chain->endRun();
  } else {
    result = text;
  }
  TTextPreview preview = lineUp(text, result);
  preview.truncated = truncated;
  preview.errors = std::move(errors);
  return preview;
}

} // namespace tessik
