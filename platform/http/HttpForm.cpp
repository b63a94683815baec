/*
 * Collects the parts that HttpModule::Start later copies into a curl mime body; names are not
 * compared, so adding one twice sends two parts, in order.
 */
#include "platform/http/HttpForm.h"

void HttpForm::AddField(std::string name, std::string value)
{
    Part part;
    part.name = std::move(name);
    part.bytes.assign(value.begin(), value.end());
    parts_.push_back(std::move(part));
}

void HttpForm::AddFile(std::string name, std::string fileName, std::string contentType, std::vector<uint8_t> bytes)
{
    Part part;
    part.name = std::move(name);
    part.bytes = std::move(bytes);
    part.isFile = true;
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    parts_.push_back(std::move(part));
}
