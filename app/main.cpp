#include <cstdio>
int main() { std::puts("scrapbot"); return 0; }
