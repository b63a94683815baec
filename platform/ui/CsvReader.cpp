/*
 * Splits CSV text into rows in a single forward pass. Run alternates between ReadField, which
 * appends one field to row_ and stops at a separator, and EndRow, which hands the finished row
 * over. position_ is the shared cursor, so each step picks up where the last one stopped.
 */
#include "platform/ui/CsvReader.h"

namespace ui {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

class CsvParser {
public:
    explicit CsvParser(std::string_view text) : text_(text)
    {
        if (text_.starts_with(ByteOrderMark)) position_ = ByteOrderMark.size();
    }

    bool Run(std::vector<CsvReader::Row>& rows, std::string& error)
    {
        while (position_ < text_.size()) {
            if (!ReadField(error)) return false;
            // The end of the text counts as a line break, so a last line without one still closes
            // its row.
            const char next = position_ < text_.size() ? text_[position_] : '\n';
            if (next == ',') {
                ++position_;
                continue;
            }
            EndRow(rows);
            SkipLineEnd();
        }
        // Fields are still pending here only when the text ends right after a comma.
        if (!row_.empty()) EndRow(rows);
        return true;
    }

private:
    bool ReadField(std::string& error)
    {
        std::string field;
        if (position_ < text_.size() && text_[position_] == '"') {
            // Remembers the offset of the opening quote for the error message; it counts from the
            // start of the text, byte-order mark included.
            const size_t opened = position_++;
            for (;;) {
                if (position_ >= text_.size()) {
                    error = "a quoted field opened at byte " + std::to_string(opened) + " is never closed";
                    return false;
                }
                const char c = text_[position_++];
                if (c != '"') {
                    field += c;
                } else if (position_ < text_.size() && text_[position_] == '"') {
                    // Two quotes in a row stand for one: "a""b" reads as a"b.
                    field += '"';
                    ++position_;
                } else {
                    break;
                }
            }
        }
        // Anything after a closing quote up to the separator is kept, as spreadsheets do.
        while (position_ < text_.size() && text_[position_] != ',' && text_[position_] != '\n' && text_[position_] != '\r')
            field += text_[position_++];
        row_.push_back(std::move(field));
        return true;
    }

    void SkipLineEnd()
    {
        if (position_ < text_.size() && text_[position_] == '\r') ++position_;
        if (position_ < text_.size() && text_[position_] == '\n') ++position_;
    }

    void EndRow(std::vector<CsvReader::Row>& rows)
    {
        // An empty line reads as one empty field and gives no row, whereas a line holding just a
        // comma has two empty fields and is kept.
        const bool blank = row_.size() == 1 && row_.front().empty();
        if (!blank) rows.push_back(std::move(row_));
        // A moved-from vector has no guaranteed content, so it is cleared before the next row.
        row_.clear();
    }

    std::string_view text_;
    size_t position_ = 0;
    CsvReader::Row row_;
};

}  // namespace

bool CsvReader::Parse(std::string_view text, std::vector<Row>& rows, std::string& error)
{
    rows.clear();
    return CsvParser(text).Run(rows, error);
}

}  // namespace ui
