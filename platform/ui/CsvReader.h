#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Comma-separated rows as spreadsheets save them: fields in double quotes may hold commas,
// line breaks and doubled quotes; lines end in LF or CRLF; a UTF-8 byte-order mark is skipped.
class CsvReader {
public:
    using Row = std::vector<std::string>;
    // None when a quoted field is never closed.
    static bool Parse(std::string_view text, std::vector<Row>& rows, std::string& error);
};

}  // namespace ui
