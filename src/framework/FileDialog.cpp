/*
 * Turns a "Desc|patterns|...||" filter request into a configured QFileDialog and runs it through a
 * replaceable service. The built-in Qt service is used unless another one is installed. The answer
 * reports the chosen path and the chosen filter's index, counted from 1.
 */
#include "framework/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace fw {
namespace {

QString qtFilter(const std::string& desc, const std::string& patterns)
{
    QString d = QString::fromStdString(desc);
    // Qt separates patterns with spaces, so "Images" with "*.jpg;*.png" gives "Images (*.jpg
    // *.png)".
    QString p = QString::fromStdString(patterns).replace(';', ' ');
    // "TIFF Files (*.tif)" already names its patterns; otherwise they are added.
    if (d.endsWith(')') && d.contains('('))
        return d;
    return d + " (" + p + ")";
}

// The extension of a filter's first pattern when it names one ("*.jpg" gives "jpg"), else empty.
QString filterSuffix(const std::string& patterns)
{
    const QString first = QString::fromStdString(patterns).section(';', 0, 0).trimmed();
    // "*.jpg;*.jpeg" gives "jpg"; "*.*" and a bare "*." give nothing, so the default extension
    // applies.
    if (!first.startsWith("*.") || first.size() < 3)
        return {};
    const QString suffix = first.mid(2);
    if (suffix.contains('*') || suffix.contains('?'))
        return {};
    return suffix;
}

class QtFileDialogService : public FileDialogService {
public:
    FileDialogAnswer run(const FileDialogRequest& r) override
    {
        QFileDialog dialog;
        const QStringList filters = prepareFileDialog(dialog, r);
        FileDialogAnswer answer;
        // A cancelled dialog returns the requested index unchanged.
        answer.filterIndex = r.filterIndex;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return answer;
        answer.accepted = true;
        answer.path = dialog.selectedFiles().first().toStdString();
        // The chosen filter's index counts from 1; a filter that is not in the list gives 0.
        answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return answer;
    }
};

QtFileDialogService qtService;
FileDialogService* current = nullptr;
}  // namespace

QStringList prepareFileDialog(QFileDialog& dialog, const FileDialogRequest& r)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(r.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's overwrite confirmation stays on only when the request asks for it.
    if (!r.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    QStringList suffixes;
    for (const auto& [desc, patterns] : parseFileFilter(r.filter)) {
        filters << qtFilter(desc, patterns);
        suffixes << filterSuffix(patterns);
    }
    QString ext = QString::fromStdString(r.defaultExtension);
    if (ext.startsWith('.'))
        ext.remove(0, 1);
    // The lambda captures copies of the lists, so it stays valid inside the signal connection
    // after this function returns.
    auto suffixFor = [filters, suffixes, ext](const QString& filter) {
        const qsizetype i = filters.indexOf(filter);
        return i >= 0 && !suffixes[i].isEmpty() ? suffixes[i] : ext;
    };
    dialog.setDefaultSuffix(ext);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index of 0, or one past the end of the list, selects the first filter.
        int index = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
        dialog.setDefaultSuffix(suffixFor(filters[index - 1]));
    }
    // Switching filters while the dialog is open updates the suffix that is added to a typed name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixFor](const QString& filter) {
                         dialog.setDefaultSuffix(suffixFor(filter));
                     });
    if (!r.fileName.empty())
        dialog.selectFile(QString::fromStdString(r.fileName));
    return filters;
}

// Returns the installed service when there is one, otherwise the built-in Qt service.
FileDialogService& fileDialogService() { return current ? *current : qtService; }
void setFileDialogService(FileDialogService* service) { current = service; }
FileDialogService* installedFileDialogService() { return current; }
FileDialogAnswer runFileDialog(const FileDialogRequest& request)
{
    return fileDialogService().run(request);
}

std::vector<std::pair<std::string, std::string>> parseFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    std::vector<std::pair<std::string, std::string>> result;
    // Reads the parts as description/pattern pairs, and a description with no patterns after it is
    // dropped. "Text (*.txt)|*.txt|All (*.*)|*.*||" splits into four parts plus an empty one,
    // which gives two pairs.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;   // "||" ends the list
        result.emplace_back(parts[i], parts[i + 1]);
    }
    return result;
}

}  // namespace fw
