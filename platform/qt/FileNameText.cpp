#include "platform/qt/FileNameText.h"

#include "platform/text/ShownName.h"
#include "platform/text/Utf8.h"

#include <QStringDecoder>

#include <string>

namespace kolvane {
namespace {

// The part as UTF-8: as it is when it is UTF-8 already, else decoded from
// CP932 when every byte decodes, else as it is.
std::string decoded(std::string_view part)
{
    if (Utf8::isValid(part))
        return std::string(part);
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::string(part);
    const QString text = decoder.decode(QByteArrayView(part.data(), static_cast<qsizetype>(part.size())));
    if (decoder.hasError())
        return std::string(part);
    return text.toStdString();
}

} // namespace

QString FileNameText::display(std::string_view bytes)
{
    std::string text;
    for (std::size_t start = 0;;) {
        const std::size_t slash = bytes.find('/', start);
        text += decoded(bytes.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            break;
        text += '/';
        start = slash + 1;
    }
    return QString::fromStdString(ShownName::forWindow(text));
}

} // namespace kolvane
