#pragma once

#include "engine/filter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessik {

// Builders for the entries whose filters buffer or rewrite lines. Each puts its filter in front
// of `next` and returns the new head.

std::unique_ptr<TFilter> buildRemoveColumns(std::int32_t method, std::int32_t param1,
                                            std::int32_t param2, std::unique_ptr<TFilter> next,
                                            TTextMode mode = TTextMode::Windows);
std::unique_ptr<TFilter> buildInsertColumn(std::int32_t position, const std::string& text,
                                           std::unique_ptr<TFilter> next,
                                           TTextMode mode = TTextMode::Windows);
std::unique_ptr<TFilter> buildLinesFromStart(std::int32_t count, bool include,
                                             std::unique_ptr<TFilter> next);
std::unique_ptr<TFilter> buildLinesFromEnd(std::int32_t count, bool include,
                                           std::unique_ptr<TFilter> next);
/// `sortMegabytes`: the memory the sort may hold before it uses temporary files (0: the
/// default).
std::unique_ptr<TFilter> buildSortLines(bool reverse, bool removeDuplicates,
                                        std::unique_ptr<TFilter> next,
                                        TTextMode mode = TTextMode::Windows,
                                        std::int32_t sortMegabytes = 0);
std::unique_ptr<TFilter> buildDuplicateLines(bool showDuplicates, bool ignoreCase,
                                             std::int32_t ignoreLeading,
                                             std::unique_ptr<TFilter> next,
                                             TTextMode mode = TTextMode::Windows);

} // namespace tessik
