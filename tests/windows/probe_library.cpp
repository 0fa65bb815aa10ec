// A library for the loader tests: one exported function with a known answer.
extern "C" __declspec(dllexport) int ProbeAnswer() {
    return 42;
}
