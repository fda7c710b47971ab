#include "platform/qt/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace kolvane {

void FontSubstitutes::install(const QString& gothicFamily)
{
    // In order of preference: IPAGothic has the same fixed-pitch metrics; the
    // others are fixed-pitch Japanese faces for systems without it.
    QFont::insertSubstitutions(gothicFamily,
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                                QStringLiteral("Noto Sans Mono CJK JP")});
}

} // namespace kolvane
