#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A multipart/form-data body: text fields and file fields, sent in the order they were added.
class HttpForm {
public:
    struct Part {
        std::string name;
        std::vector<uint8_t> bytes;
        bool isFile = false;
        std::string fileName;
        std::string contentType;
    };

    void AddField(std::string name, std::string value);
    void AddFile(std::string name, std::string fileName, std::string contentType, std::vector<uint8_t> bytes);

    const std::vector<Part>& Parts() const { return parts_; }

private:
    std::vector<Part> parts_;
};
