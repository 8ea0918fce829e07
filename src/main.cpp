// The program's entry point: everything else lives in the core library.
int main() { return 0; }
