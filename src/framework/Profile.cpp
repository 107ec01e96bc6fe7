#include "framework/Profile.h"

#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace fw {
namespace {
std::string& keyName()
{
    static std::string key = "QVImageV052";
    return key;
}

// Settings are reopened on every call so that a changed XDG_CONFIG_HOME (tests) takes effect.
std::unique_ptr<QSettings> open()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    auto s = std::make_unique<QSettings>(folder + "/" + QString::fromStdString(keyName()) + ".ini",
                                         QSettings::IniFormat);
    return s;
}

QString path(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}
}  // namespace

void Profile::setRegistryKey(const std::string& key) { keyName() = key; }
const std::string& Profile::registryKey() { return keyName(); }

int Profile::getInt(const std::string& section, const std::string& entry, int defaultValue)
{
    bool ok = false;
    int v = open()->value(path(section, entry), defaultValue).toInt(&ok);
    return ok ? v : defaultValue;
}

std::string Profile::getString(const std::string& section, const std::string& entry,
                               const std::string& defaultValue)
{
    return open()->value(path(section, entry), QString::fromStdString(defaultValue))
        .toString().toStdString();
}

bool Profile::writeInt(const std::string& section, const std::string& entry, int value)
{
    auto s = open();
    s->setValue(path(section, entry), value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool Profile::writeString(const std::string& section, const std::string& entry,
                          const std::string& value)
{
    auto s = open();
    s->setValue(path(section, entry), QString::fromStdString(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

void Profile::flush() {}

}  // namespace fw
