#include "audiofile/ui/qt_file_filter.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList Patterns(const QString& text) {
    static const QRegularExpression separators("[;, ]+");
    return text.split(separators, Qt::SkipEmptyParts);
}

// A label that ends with its own patterns in parentheses ("Wave Files(*.wav)") already is a Qt
// filter: Qt takes the patterns from the last parentheses, and a second copy would show twice.
bool ShowsItsPatterns(const QString& label, const QStringList& patterns) {
    const QString trimmed = label.trimmed();
    const qsizetype open = trimmed.lastIndexOf('(');
    return trimmed.endsWith(')') && open >= 0 &&
           Patterns(trimmed.mid(open + 1, trimmed.size() - open - 2)) == patterns;
}

} // namespace

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = Patterns(parts[i + 1]);
        filters << (ShowsItsPatterns(parts[i], patterns) ? parts[i].trimmed()
                                                         : parts[i] + " (" + patterns.join(' ') + ")");
    }
    return filters.join(";;");
}
