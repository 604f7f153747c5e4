#pragma once
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// String helpers shared by the whole host. All functions are static and keep no state.
class StringUtil {
public:
    // Writes every argument in order into a string stream with default formatting (integers in decimal, no
    // separators) and returns the text. A null character pointer adds nothing; the arguments after it still do.
    template <typename... Args>
    static std::string connect(const Args&... args) {
        std::ostringstream out;
        (append(out, args), ...);
        return out.str();
    }

    // printf-style formatting; output longer than kFormatLimit characters is cut to its first kFormatLimit.
    static std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static constexpr std::size_t kFormatLimit = 8095;
    // A catalogue text that takes one integer: the texts are format strings, and a downloaded catalogue replaces
    // the packaged one, so only a text whose conversions are at most one integer conversion (and "%%") is
    // formatted; any other is returned as it stands.
    static std::string formatInteger(const char* text, int n);

    // ASCII letters to upper case; every other byte is kept.
    static std::string toupper(const std::string& s);
    // Removes leading and trailing spaces, carriage returns and line feeds (tabs stay).
    static std::string trim(const std::string& s);
    // The pieces between occurrences of delimiter; the piece after the last one is always present, so "" gives
    // one empty piece and "a,,b," four pieces. An empty delimiter gives s as the only piece.
    static std::vector<std::string> split(const std::string& s, const std::string& delimiter);

    template <typename T>
    static std::string toString(const T& n) {
        std::ostringstream out;
        out << n;
        return out.str();
    }

private:
    template <typename T>
    static void append(std::ostringstream& out, const T& value) {
        if constexpr (std::is_convertible_v<const T&, const char*>) {
            const char* text = value;
            if (text != nullptr) out << text;
        } else {
            out << value;
        }
    }
};
