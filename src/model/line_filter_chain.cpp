#include "model/line_filter_chain.h"

#include "filters/buffered_line_filters.h"
#include "filters/column_filters.h"
#include "filters/include_exclude_lines.h"
#include "filters/line_filters.h"

namespace tessik {

using Next = std::unique_ptr<TFilter>;

Next buildRemoveColumns(std::int32_t method, std::int32_t param1, std::int32_t param2, Next next,
                        TTextMode mode) {
  return std::make_unique<TRemoveColumns>(std::move(next), method, param1, param2, mode);
}

Next buildInsertColumn(std::int32_t position, const std::string& text, Next next, TTextMode mode) {
  return std::make_unique<TInsertColumn>(std::move(next), position, text, mode);
}

Next buildLinesFromStart(std::int32_t count, bool include, Next next) {
  return std::make_unique<TIncludeExcludeLinesFromStart>(std::move(next), count, include);
}

Next buildLinesFromEnd(std::int32_t count, bool include, Next next) {
  return std::make_unique<TIncludeExcludeLinesFromEnd>(std::move(next), count, include);
}

Next buildSortLines(bool reverse, bool removeDuplicates, Next next, TTextMode mode,
                    std::int32_t sortMegabytes) {
  return std::make_unique<TSortLines>(std::move(next), reverse, removeDuplicates, mode,
                                      TSortSpace{sortMemoryBudget(sortMegabytes), {}});
}

Next buildDuplicateLines(bool showDuplicates, bool ignoreCase, std::int32_t ignoreLeading,
                         Next next, TTextMode mode) {
  if (showDuplicates) {
    return std::make_unique<TShowDuplicateLines>(std::move(next), ignoreCase, ignoreLeading, mode);
  }
  return std::make_unique<TRemoveDuplicateLines>(std::move(next), ignoreCase, ignoreLeading, mode);
}

} // namespace tessik
