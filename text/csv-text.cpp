#include "text/csv-text.h"

namespace vtr::frame {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutMark(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

// Reads the text record by record; `line` counts the line breaks passed, quoted ones too.
class Reader {
  public:
    Reader(std::string_view text, char separator) : s_(text), sep_(separator) {}

    bool AtEnd() const { return i_ >= s_.size(); }
    int Line() const { return line_; }

    // The record at the current place; false, with the fault told, when it is no CSV.
    bool Record(CsvRow& row, CsvFault& fault) {
        row.line = line_;
        for (;;) {
            std::string field;
            if (!Field(field, fault)) return false;
            row.fields.push_back(std::move(field));
            if (AtEnd()) return true;
            if (s_[i_] == sep_) {
                ++i_;
                continue;
            }
            LineBreak();
            return true;
        }
    }

  private:
    bool AtLineBreak() const { return !AtEnd() && (s_[i_] == '\r' || s_[i_] == '\n'); }
    // CR LF, LF or a lone CR.
    void LineBreak() {
        if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
        ++i_;
        ++line_;
    }
    bool Fail(CsvFault& fault, int line, const char* why) {
        fault = {line, why};
        return false;
    }
    bool Field(std::string& field, CsvFault& fault) {
        size_t start = i_;
        while (start < s_.size() && IsBlank(s_[start])) ++start;
        if (start < s_.size() && s_[start] == '"') return Quoted(start + 1, field, fault);
        while (!AtEnd() && s_[i_] != sep_ && !AtLineBreak()) {
            if (s_[i_] == '"')
                return Fail(fault, line_, "a quote inside a field that does not begin with one");
            field += s_[i_++];
        }
        return true;
    }
    bool Quoted(size_t from, std::string& field, CsvFault& fault) {
        const int opened = line_;
        i_ = from;
        for (;;) {
            if (AtEnd()) return Fail(fault, opened, "the quoted field is not closed");
            const char c = s_[i_++];
            if (c == '"') {
                if (!AtEnd() && s_[i_] == '"') {
                    field += '"';
                    ++i_;
                    continue;
                }
                break;
            }
            if (c == '\n' || (c == '\r' && (AtEnd() || s_[i_] != '\n'))) ++line_;
            field += c;
        }
        while (!AtEnd() && IsBlank(s_[i_])) ++i_;
        if (!AtEnd() && s_[i_] != sep_ && !AtLineBreak())
            return Fail(fault, line_, "text after the closing quote of a field");
        return true;
    }

    std::string_view s_;
    char sep_;
    size_t i_ = 0;
    int line_ = 1;
};

}  // namespace

std::string CsvField(const std::string& field, char separator) {
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos &&
        !field.starts_with(kByteOrderMark))
        return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields, char separator) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += separator;
        out += CsvField(fields[i], separator);
    }
    return out + "\r\n";
}

char CsvSeparatorOf(std::string_view text) {
    text = WithoutMark(text);
    bool quoted = false;
    int commas = 0, semicolons = 0;
    for (char c : text) {
        if (c == '"') quoted = !quoted;  // a doubled quote turns it off and on again
        if (quoted) continue;
        if (c == '\r' || c == '\n') break;
        commas += c == ',';
        semicolons += c == ';';
    }
    return semicolons > commas ? ';' : ',';
}

std::optional<CsvText> ReadCsvText(std::string_view text, CsvFault& fault) {
    return ReadCsvText(text, CsvSeparatorOf(text), fault);
}

std::optional<CsvText> ReadCsvText(std::string_view text, char separator, CsvFault& fault) {
    text = WithoutMark(text);
    CsvText out;
    out.separator = separator;
    Reader in(text, out.separator);
    while (!in.AtEnd()) {
        CsvRow row;
        if (!in.Record(row, fault)) return std::nullopt;
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace vtr::frame
