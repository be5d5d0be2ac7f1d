// A C# program over the declarations of Orv.cs (the build prints it into
// bindings/ of the build tree, and an installation holds it in examples/csharp/):
//   mcs Example.cs Orv.cs && Example.exe 731915
using System;

public static class Example
{
    public static int Main(string[] args)
    {
        float code = float.Parse(args[0], System.Globalization.CultureInfo.InvariantCulture);
        OrvLibraries.Load();
        Console.WriteLine("{0}-bit process, DLLs from {1}", Environment.Is64BitProcess ? 64 : 32,
                          OrvLibraries.Folder);
        Console.WriteLine("SIG101 {0}", Orvsig32.SIG101(87f, 100f, 13f, code));
        Console.WriteLine("BENTRY {0:R}", Orvsig32.BENTRY(120f, 100f, 0f, 50f, code));
        Console.WriteLine("ORVVTD {0:R}", Orvsig32.ORVVTD(4, 2f, 10f, 6f, 20f, 0, 0, code));
        Console.WriteLine("RECOVER21 {0}", Orvrec32.RECOVER21(1, 0f));  // a wrong code: refused, 0
        return 0;
    }
}
