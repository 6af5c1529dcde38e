#include "base/error.h"

#include <cstring>

namespace yabane {
namespace {

std::string createMessage(std::string_view path)
{
    std::string message = "ファイル ";
    message += path;
    message += " を作成できません";
    return message;
}

std::string systemText(int error)
{
    return error ? std::strerror(error) : std::string();
}

std::string writeCause(std::string_view path, int error)
{
    std::string cause(path);
    if (error)
        cause += (cause.empty() ? "" : ": ") + systemText(error);
    return cause;
}

}  // namespace

FileCreateError::FileCreateError(std::string_view path, int error) : Error(createMessage(path), systemText(error)) {}

FileCreateError::FileCreateError(std::string_view path, std::string cause)
    : Error(createMessage(path), std::move(cause))
{}

StreamWriteError::StreamWriteError(std::string_view path, int error)
    : Error("ストリームへの書き込みエラー", writeCause(path, error))
{}

}  // namespace yabane
