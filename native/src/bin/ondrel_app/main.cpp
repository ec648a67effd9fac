#include <string>
#include <vector>

#include "lib/run.h"

int main(int argc, char** argv) {
    return ondrel::run(std::vector<std::string>(argv, argv + argc));
}
