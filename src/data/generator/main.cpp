// quaro-tablegen OUTPUT_DIRECTORY
// Computes every device table from its device equations and writes the data
// files that the engine compiles in.
#include "TableSampling.h"
#include "TableWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    for (const GeneratedFile& file : { driveDeviceTables(), powerTubeTables(), triodeTables() })
    {
        const std::string path = directory + "/" + file.fileName;
        std::ofstream out(path, std::ios::binary);
        out << renderGeneratedFile(file);
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
