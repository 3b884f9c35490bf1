#pragma once

#include "engine/filter.h"
#include "engine/progress_sink.h"
#include "engine/text_format.h"
#include "platform/annotated_mutex.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessik {

class TPieceCollector;

/// Converts a large file on several threads at once. It stands in front of the conversions of a
/// list whose every conversion works line by line without state across lines, and `helpers` are
/// further copies of those conversions (each built afresh from the list, without ends).
///
/// Offered the whole input (a regular file of at least four pieces), it cuts it at line ends
/// into pieces of about kPieceSize, converts each through a helper on a thread of its own and
/// writes the results in file order behind the chain's own conversions (writeConverted), which
/// see no text: the bytes are those of one chain. What a conversion learns from an input's first
/// line (the kind of its line ends, a byte order mark) each helper learns too: it converts the
/// file's first line before its piece and drops what that gives, so a file whose first line is
/// longer than kFirstLineLimit, or does not end in an LF, stays in one piece. Every helper hears
/// the input's name and text format as the chain does; what a helper reports goes to the chain in
/// file order, and a piece that reported anything is converted again once the number of its first
/// line is known, so that messages name the whole file's lines. Smaller files and pipes pass to the
/// chain's conversions as usual. At most two pieces per helper are held at once, whatever the
/// file's size.
class TFilePieces : public TFilter {
public:
  static constexpr std::uint64_t kPieceSize = std::uint64_t{2} << 20;
  static constexpr std::uint64_t kFirstLineLimit = std::uint64_t{1} << 16;

  /// `pieceSize`: about how large each piece is; a file is cut from four pieces on.
  TFilePieces(std::unique_ptr<TFilter> next, std::vector<std::unique_ptr<TFilter>> helpers,
              std::uint64_t pieceSize = kPieceSize);
  ~TFilePieces() override;

  void beginRun() override;
  void endRun() override;
  void setInputName(std::string_view path) override;
  void setTextFormat(const TTextFormat& format) override;
  void beginFile() override;
  bool takeWholeInput(const TPositionalInput& input) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

  /// The first line boundary at or after `from` (past a line end: an LF, or a CR not followed
  /// by an LF) at which no piece would begin with what reads as a byte order mark; the input's
  /// size when there is none.
  static std::uint64_t boundaryFrom(const TPositionalInput& input, std::uint64_t from);

private:
  struct TReport {
    bool error;
    std::string text;
  };
  struct TPiece {
    std::uint64_t start = 0, end = 0;
    std::int64_t firstLine = 0; ///< 0: not yet known
    std::string text;           ///< the converted piece
    std::int64_t lines = 0;     ///< line ends in the piece's input
    std::vector<TReport> reports;
    bool done = false;
    bool written = true;
    std::exception_ptr failure;
  };
  class THelperSink;
  struct THelper {
    std::unique_ptr<TFilter> chain;
    TPieceCollector* collector = nullptr;
    std::unique_ptr<THelperSink> sink;
    std::string feed; ///< where it reads its pieces, kept from piece to piece
  };

  bool convertInPieces(const TPositionalInput& input);
  void work(THelper& helper, const TPositionalInput& input) TSK_EXCLUDES(mutex_);
  void convert(THelper& helper, const TPositionalInput& input, TPiece& piece);

  std::vector<THelper> helpers_;
  std::uint64_t pieceSize_;
  std::string inputName_;
  std::optional<TTextFormat> format_;
  std::string firstLine_; // of the input offered whole, with its line end
  const TPositionalInput* whole_ = nullptr;
  TPieceObserver* observer_ = nullptr; // of the input offered whole

  TMutex mutex_;
  TCondition changed_;
  std::deque<TPiece> pieces_ TSK_GUARDED_BY(mutex_); // cut and not yet written, in file order
  std::deque<TPiece*> queue_ TSK_GUARDED_BY(mutex_); // for the helpers
  /// The buffers of pieces written, for the pieces to come: each is as large as a piece's result.
  std::vector<std::string> spare_ TSK_GUARDED_BY(mutex_);
  bool stopping_ TSK_GUARDED_BY(mutex_) = false;
};

} // namespace tessik
