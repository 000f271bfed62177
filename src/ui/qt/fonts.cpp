#include "ui/qt/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace mivora {
namespace {

void substitute(const QString& family, const QStringList& candidates) {
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive)) return;
    QStringList present;
    for (const QString& candidate : candidates)
        if (installed.contains(candidate, Qt::CaseInsensitive)) present << candidate;
    if (!present.isEmpty()) QFont::insertSubstitutions(family, present);
}

}  // namespace

void install_font_substitutes() {
    // Open Sans is a humanist sans serif like Segoe UI; the others are the usual fallbacks.
    substitute(QStringLiteral("Segoe UI"),
               {QStringLiteral("Open Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    substitute(QStringLiteral("Consolas"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

}  // namespace mivora
