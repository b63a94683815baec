/*
 * Holds each key's texts in a vector indexed like columns_, so every row must be as long as the
 * list of languages. Loading maps the header's languages to columns, adding new ones, and merges
 * the cells into the rows. Lookups go through EnsureContentLoaded, which reads the content folders
 * at most once. LoadText and Clear also set contentTried_, so calling either before the first
 * lookup keeps the folders from being read.
 */
#include "platform/ui/Localisation.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/resources/ContentRoots.h"
#include "platform/ui/CsvReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ui {

namespace {

// Only a backslash followed by n is replaced; other backslashes, including one at the very end,
// stay as they are.
std::string UnescapeLineBreaks(std::string_view cell)
{
    std::string text;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += cell[i];
        }
    }
    return text;
}

}  // namespace

Localisation& Localisation::Current() { return Engine::Current().Module<Localisation>(); }

bool Localisation::LoadFile(const std::filesystem::path& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!LoadText(text.str(), error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

bool Localisation::LoadText(std::string_view csv, std::string& error)
{
    // Set before parsing, so even a text that fails to parse rules out the later folder load.
    contentTried_ = true;
    std::vector<CsvReader::Row> table;
    if (!CsvReader::Parse(csv, table, error)) return false;
    if (table.empty()) return true;
    const CsvReader::Row& header = table.front();
    if (header.size() < 2) {
        error = "the header names no language";
        return false;
    }
    std::vector<size_t> columnOfField;
    // With columns English and French in place, a header KEY,French,German gives {1, 2}. Field 0
    // holds the keys, hence the field - 1 below.
    for (size_t field = 1; field < header.size(); ++field) columnOfField.push_back(ColumnOf(header[field]));
    for (size_t r = 1; r < table.size(); ++r) {
        const CsvReader::Row& row = table[r];
        if (row.front().empty()) continue;
        std::vector<std::string>& texts = rows_[row.front()];
        texts.resize(columns_.size());
        // A short row leaves the texts of its absent cells as they were, but an empty cell that is
        // present overwrites the earlier text. Cells beyond the header are ignored.
        for (size_t field = 1; field < row.size() && field < header.size(); ++field)
            texts[columnOfField[field - 1]] = UnescapeLineBreaks(row[field]);
    }
    ++version_;
    return true;
}

void Localisation::Clear()
{
    columns_.clear();
    rows_.clear();
    contentTried_ = true;
    ++version_;
}

std::string Localisation::Get(std::string_view key)
{
    EnsureContentLoaded();
    const auto row = rows_.find(key);
    if (row == rows_.end()) return std::string(key);
    const std::vector<std::string>& texts = row->second;
    const auto current = std::find(columns_.begin(), columns_.end(), language_);
    // A language without a column gives columns_.size(), which fails the size test below and falls
    // through to the first column.
    const auto column = static_cast<size_t>(current - columns_.begin());
    if (column < texts.size() && !texts[column].empty()) return texts[column];
    if (!texts.empty() && !texts.front().empty()) return texts.front();
    return std::string(key);
}

bool Localisation::Has(std::string_view key)
{
    EnsureContentLoaded();
    return rows_.contains(key);
}

bool Localisation::SetLanguage(std::string_view name)
{
    EnsureContentLoaded();
    const bool known = std::find(KnownLanguages.begin(), KnownLanguages.end(), name) != KnownLanguages.end();
    // A known language is accepted without a column, so it can be chosen before its texts are
    // loaded.
    const bool inTable = std::find(columns_.begin(), columns_.end(), name) != columns_.end();
    if (!known && !inTable) return false;
    if (language_ != name) {
        language_ = std::string(name);
        ++version_;
    }
    return true;
}

std::vector<std::string> Localisation::Languages()
{
    EnsureContentLoaded();
    return columns_;
}

void Localisation::EnsureContentLoaded()
{
    if (contentTried_) return;
    // Set before the load, so a missing or faulty folder is not tried again at every lookup.
    contentTried_ = true;
    LoadContentFolder();
}

void Localisation::LoadContentFolder()
{
    // Later rows win, so the roots are read last first and the first root has the final say.
    const auto& roots = ContentRoots::Get();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        const std::filesystem::path folder = *root / "lang";
        std::error_code failure;
        if (!std::filesystem::is_directory(folder, failure)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
            if (entry.path().extension() == ".csv") files.push_back(entry.path());
        }
        // Directory iteration has no fixed order; sorting makes the overrides repeatable, with
        // b.csv winning over a.csv.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::string error;
            // A file that fails is logged and the remaining ones still load.
            if (!LoadFile(file, error)) Log::Error("Localisation: ", error);
        }
    }
}

size_t Localisation::ColumnOf(std::string_view language)
{
    const auto found = std::find(columns_.begin(), columns_.end(), language);
    if (found != columns_.end()) return static_cast<size_t>(found - columns_.begin());
    // New languages go at the end, so column numbers already handed out stay valid. The first one
    // ever added becomes the fallback in Get. Existing rows grow at once to keep their length
    // equal to columns_.
    columns_.emplace_back(language);
    for (auto& [key, texts] : rows_) texts.resize(columns_.size());
    return columns_.size() - 1;
}

}  // namespace ui
