// A library that another probe library imports: the loader must find it for that one to load.
extern "C" __declspec(dllexport) int ProbeDependencyPart() {
    return 40;
}
