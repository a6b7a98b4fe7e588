/*
 * Hands the arguments after the program name to run, whose result becomes the exit status.
 */
#include "app/tarvikctl/Cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return tarvik::cli::run(arguments, std::cout, std::cerr);
}
