// Declarations of ORVSIG32 and ORVREC32 for C#, in a 32-bit or a 64-bit process.
//
// A process loads the DLLs built for its own size: a 32-bit process (x86, or AnyCPU with
// "Prefer 32-bit") the win32 build's, a 64-bit one the win64 build's. Both builds have the
// same file names, exports and arguments, so one set of declarations serves both: on 32-bit
// the exports are stdcall, and on 64-bit CallingConvention.StdCall means the one calling
// convention there is. OrvLibraries.Load picks the build by Environment.Is64BitProcess and
// loads both DLLs by full path from the folder win32\ or win64\ beside the program (the
// bin\ folder of orv-1.0.0-win32.zip or orv-1.0.0-win64.zip); every DllImport below then
// binds to the DLL already loaded under its name. Without Load the runtime looks for the
// bare name in the program's folder, the system folders and the folders on PATH.
//
// EntryPoint names the export exactly and ExactSpelling stops the runtime from looking for
// decorated or A/W variants. float is a single, int a 32-bit integer, double a floating
// result. Every call but Wep passes the caller code last.
using System;
using System.Runtime.InteropServices;

public static class OrvLibraries
{
    [DllImport("kernel32.dll", CharSet = CharSet.Unicode, SetLastError = true, ExactSpelling = true)]
    static extern IntPtr LoadLibraryW(string path);

    // The folder of the build that matches this process: win64 or win32, beside the program.
    public static string Folder
    {
        get
        {
            return System.IO.Path.Combine(AppDomain.CurrentDomain.BaseDirectory,
                                          Environment.Is64BitProcess ? "win64" : "win32");
        }
    }

    // Loads ORVSIG32.dll and ORVREC32.dll from Folder; call it before the first export.
    public static void Load()
    {
        foreach (string dll in new[] { "ORVSIG32.dll", "ORVREC32.dll" })
        {
            string path = System.IO.Path.Combine(Folder, dll);
            if (LoadLibraryW(path) == IntPtr.Zero)
            {
                int error = Marshal.GetLastWin32Error();
                throw new DllNotFoundException(string.Format(
                    "cannot load {0} (error {1}{2})", path, error,
                    error == 193 ? ": a DLL built for the other process size" : ""));
            }
        }
    }
}

public static class Orvsig32
{
    const string Dll = "ORVSIG32.dll";

    [DllImport(Dll, EntryPoint = "WEP", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern int Wep(int ignored);

    // +1 when value lies within percent % of centre, -1 when not, 0 when refused.
    [DllImport(Dll, EntryPoint = "SIG101", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern int Sig101(float value, float centre, float percent, float code);

    // The long entry level percent % of the way from basePrice to farPrice, at least previous.
    [DllImport(Dll, EntryPoint = "BENTRY", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern double Bentry(float farPrice, float basePrice, float previous, float percent, float code);

    // The long stop with a threshold; refused: 100000.
    [DllImport(Dll, EntryPoint = "BS0", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern double Bs0(float price, float p2, float previous, float p4, float p5, float p6, float code);

    // p6 and p7 are never read but must be passed: on 32-bit the callee pops 32 bytes.
    [DllImport(Dll, EntryPoint = "ORVVTD", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern double Orvvtd(int p1, float p2, float p3, float p4, float p5, int unused6, int unused7, float code);

    [DllImport(Dll, EntryPoint = "ORVMRO_D", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern int OrvmroD(int p1, int p2, int p3, int p4, int p5, float code);
}

public static class Orvrec32
{
    const string Dll = "ORVREC32.dll";

    // The parameter on line 1 to 8 of scanfu21.dat; refused: 0.
    [DllImport(Dll, EntryPoint = "RECOVER21", CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
    public static extern int Recover21(int line, float code);
}

public static class Example
{
    public static int Main(string[] args)
    {
        float code = float.Parse(args[0], System.Globalization.CultureInfo.InvariantCulture);
        OrvLibraries.Load();
        Console.WriteLine("{0}-bit process, DLLs from {1}", Environment.Is64BitProcess ? 64 : 32,
                          OrvLibraries.Folder);
        Console.WriteLine("SIG101 {0}", Orvsig32.Sig101(87f, 100f, 13f, code));
        Console.WriteLine("BENTRY {0:R}", Orvsig32.Bentry(120f, 100f, 0f, 50f, code));
        Console.WriteLine("ORVVTD {0:R}", Orvsig32.Orvvtd(4, 2f, 10f, 6f, 20f, 0, 0, code));
        Console.WriteLine("RECOVER21 {0}", Orvrec32.Recover21(1, 0f));  // a wrong code: refused, 0
        return 0;
    }
}
