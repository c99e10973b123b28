// Stand-in until the asset tool lands.
int main() { return 0; }
