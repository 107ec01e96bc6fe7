#pragma once
// Profile settings: integers and strings by section and key, kept in an INI file under the
// user's configuration folder ($XDG_CONFIG_HOME) for the application's registry key. The file
// is read once into memory, when it is first used; writes change the memory, and flush()
// writes the file, whole or not at all.
#include <cstdint>
#include <string>

namespace fw {

class Profile {
public:
    // A profile file larger than this is not read; the defaults stand for its values.
    static constexpr int64_t kMaxFileBytes = 64ll << 20;

    // Key under which the settings are kept, e.g. "QVImageV052". Set once at start-up; values
    // written under the previous key are flushed first.
    static void setRegistryKey(const std::string& key);

    static int getInt(const std::string& section, const std::string& entry, int defaultValue);
    static std::string getString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue);
    // Both return false when the value could not be stored.
    static bool writeInt(const std::string& section, const std::string& entry, int value);
    static bool writeString(const std::string& section, const std::string& entry,
                            const std::string& value);
    // Writes the values changed since the file was read; false when the file could not be
    // written (the old one is then left as it was).
    static bool flush();

    // The file of the current key and folder.
    static std::string filePath();
    // The file was passed over when it was read: larger than kMaxFileBytes.
    static bool fileRefused();
};

}  // namespace fw
