#pragma once
// Profile settings: integers and strings by section and key, kept in an INI file under the
// user's configuration folder ($XDG_CONFIG_HOME) for the application's registry key.
#include <string>

namespace fw {

class Profile {
public:
    // Key under which the settings are kept, e.g. "QVImageV052". Set once at start-up.
    static void setRegistryKey(const std::string& key);
    static const std::string& registryKey();

    static int getInt(const std::string& section, const std::string& entry, int defaultValue);
    static std::string getString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue);
    // Both return false when the value could not be stored.
    static bool writeInt(const std::string& section, const std::string& entry, int value);
    static bool writeString(const std::string& section, const std::string& entry,
                            const std::string& value);
    // Writes pending values to the file.
    static void flush();
};

}  // namespace fw
