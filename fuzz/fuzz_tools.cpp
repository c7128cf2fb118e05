// libFuzzer target: "Tools.dat" and the splitting of a tool's arguments. What is read holds at
// most nine tools and writes back to bytes that read the same.
#include "app/UserTools.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SECUserTool> tools;
    if (DecodeUserTools(data, size, tools)) {
        if (tools.size() > kMaxUserTools)
            std::abort();
        const std::vector<std::uint8_t> written = EncodeUserTools(tools);
        std::vector<SECUserTool> again;
        if (!DecodeUserTools(written.data(), written.size(), again) || again != tools)
            std::abort();
        for (const SECUserTool& tool : tools) {
            std::vector<std::string> arguments;
            SplitArguments(tool.arguments, arguments);
        }
    }
    std::vector<std::string> arguments;
    SplitArguments(std::string(reinterpret_cast<const char*>(data), size), arguments);
    return 0;
}
