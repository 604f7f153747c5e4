#pragma once
#include <map>
#include <string>

// The table from a server response's name (the request name followed by "Response") to the type code from which
// the channel creates the matching response object. Empty until init() runs at launch.
class TypeUtil {
public:
    static std::map<std::string, int> typeMap;

    // Fills the table; calling it again leaves the same contents.
    static void init();
    // The code stored for name, or 0 when the name is unknown.
    static int getType(std::string name);
};
