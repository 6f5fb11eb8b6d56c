// The target that makes the test programs' precompiled header: it compiles
// nothing of its own.
int main()
{
    return 0;
}
