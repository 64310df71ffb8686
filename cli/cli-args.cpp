#include "cli/cli-args.h"

#include "text/text-case.h"

namespace vtr::cli {

std::optional<std::string> CliArgs::Value(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args, int values,
                                    const std::vector<OptionRule>& options, std::string& why) {
    CliArgs out;
    if (args.empty()) {
        why = "no mode given";
        return std::nullopt;
    }
    out.mode = args[0];
    size_t i = 1;
    for (int n = 0; n < values; ++n, ++i) {
        // A word starting with "--" is never taken as a value: "--download C --yes" with two
        // values stops at i = 2.
        if (i >= args.size() || args[i].rfind("--", 0) == 0) {
            why = out.mode + " needs " + std::to_string(values) +
                  (values == 1 ? " value" : " values");
            return std::nullopt;
        }
        out.values.push_back(args[i]);
    }
    for (; i < args.size(); ++i) {
        const std::string& name = args[i];
        const OptionRule* known = nullptr;
        for (const OptionRule& o : options)
            if (o.name == name) known = &o;
        if (!known) {
            why = (name.rfind("--", 0) == 0 ? "unknown option '" : "unexpected argument '") + name +
                  "' for " + out.mode;
            return std::nullopt;
        }
        // Checked before the store below, which would silently replace the earlier value.
        if (out.Has(name)) {
            why = name + " given twice";
            return std::nullopt;
        }
        std::string value;
        if (known->takesValue) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                why = name + " needs a value";
                return std::nullopt;
            }
            // Moves i onto the value, so the loop's own ++i lands on the next option.
            value = args[++i];
        }
        out.options[name] = value;
    }
    return out;
}

std::optional<int> ParseComPort(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    if (frame::Upper(text.substr(0, 3)) != "COM" || text[3] < '1' || text[3] > '4')
        return std::nullopt;
    return text[3] - '0';
}

}  // namespace vtr::cli
