// A library that imports a function of another DLL at load time, as a client library imports
// its companion DLLs: it loads only where the loader finds that DLL.
extern "C" __declspec(dllimport) int ProbeDependencyPart();

extern "C" __declspec(dllexport) int ProbeAnswer() {
    return ProbeDependencyPart() + 2;
}
