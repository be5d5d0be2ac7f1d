// A C# caller of the printed declarations (Orv.cs), run with Mono against the build's
// libraries: every row of the export tables (orv_exports.json) has its DllImport, with the
// row's parameter names and types and result type, and binds and answers: WEP 1, a wrong
// caller code the row's refusal value, and a few calls with the right code their exact bits.
//
// usage: Caller.exe orv_exports.json ORVSIG32-CODE ORVREC32-CODE
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text.RegularExpressions;

public class Arg
{
    public string Slot;
    public string Name;
}

public class Row
{
    public string Library;
    public string Name;
    public string Result;
    public double Refusal;  // NaN without a caller code
    public List<Arg> Args = new List<Arg>();
}

public static class Caller
{
    static int failures = 0;

    static void Fail(string what)
    {
        Console.WriteLine("FAIL " + what);
        ++failures;
    }

    // The next single above X (X positive), a code that every export refuses.
    static float NextAbove(float x)
    {
        int bits = BitConverter.ToInt32(BitConverter.GetBytes(x), 0);
        return BitConverter.ToSingle(BitConverter.GetBytes(bits + 1), 0);
    }

    static Type TypeOfSlot(string slot)
    {
        return slot == "single" || slot == "code" ? typeof(float) : typeof(int);
    }

    // The declaration of ROW in CLASS matches the row, and it answers WEP with 1 and a wrong
    // caller code with the refusal value.
    static void CheckRow(Type type, Row row, float code)
    {
        MethodInfo m = type.GetMethod(row.Name, BindingFlags.Public | BindingFlags.Static);
        if (m == null)
        {
            Fail(type.Name + " declares no " + row.Name);
            return;
        }
        Type result = row.Result == "floating" ? typeof(double) : typeof(int);
        if (m.ReturnType != result) Fail(row.Name + " returns " + m.ReturnType.Name);
        ParameterInfo[] ps = m.GetParameters();
        if (ps.Length != row.Args.Count)
        {
            Fail(row.Name + " takes " + ps.Length + " parameters, the row " + row.Args.Count);
            return;
        }
        object[] values = new object[ps.Length];
        for (int j = 0; j < ps.Length; ++j)
        {
            Arg a = row.Args[j];
            if (ps[j].Name != a.Name || ps[j].ParameterType != TypeOfSlot(a.Slot))
            {
                Fail(row.Name + " parameter " + (j + 1) + " is " + ps[j].ParameterType.Name +
                     " " + ps[j].Name + ", the row's " + a.Slot + " " + a.Name);
            }
            values[j] = ps[j].ParameterType == typeof(float) ? (object)0f : (object)0;
        }
        bool hasCode = row.Args.Count > 0 && row.Args[row.Args.Count - 1].Slot == "code";
        if (hasCode) values[values.Length - 1] = NextAbove(code);
        double answer = Convert.ToDouble(m.Invoke(null, values));
        double expected = hasCode ? row.Refusal : 1;
        if (answer != expected) Fail(row.Name + " answered " + answer + ", not " + expected);
    }

    static void Expect(string call, double answer, long bits)
    {
        if (BitConverter.DoubleToInt64Bits(answer) != bits)
        {
            Fail(call + " gave " + answer.ToString("R"));
        }
    }

    // The rows of orv_exports.json, read by the layout its printer writes: a library's name
    // alone on a line, then one line for each export's name, ordinal, result and refusal,
    // and one line for each argument's slot and name.
    static List<Row> ReadRows(string path)
    {
        var library = new Regex("^  \"(\\w+)\": \\[$");
        var export = new Regex("^    \\{\"name\": \"(\\w+)\", \"ordinal\": \\d+, " +
                               "\"result\": \"(\\w+)\", \"refusal\": (-?\\d+|null),");
        var arg = new Regex("^       \\{\"slot\": \"(\\w+)\", \"name\": \"(\\w+)\",");
        var rows = new List<Row>();
        string current = null;
        foreach (string line in File.ReadAllLines(path))
        {
            Match m;
            if ((m = library.Match(line)).Success)
            {
                current = m.Groups[1].Value;
            }
            else if ((m = export.Match(line)).Success)
            {
                string refusal = m.Groups[3].Value;
                rows.Add(new Row {
                    Library = current, Name = m.Groups[1].Value, Result = m.Groups[2].Value,
                    Refusal = refusal == "null" ? double.NaN : double.Parse(refusal) });
            }
            else if ((m = arg.Match(line)).Success)
            {
                rows[rows.Count - 1].Args.Add(new Arg { Slot = m.Groups[1].Value,
                                                        Name = m.Groups[2].Value });
            }
        }
        return rows;
    }

    public static int Main(string[] args)
    {
        if (args.Length != 3)
        {
            Console.WriteLine("usage: Caller.exe orv_exports.json ORVSIG32-CODE ORVREC32-CODE");
            return 2;
        }
        List<Row> rows = ReadRows(args[0]);
        var inv = System.Globalization.CultureInfo.InvariantCulture;
        float sigCode = float.Parse(args[1], inv);
        float recCode = float.Parse(args[2], inv);
        int sigRows = 0, recRows = 0;
        foreach (Row row in rows)
        {
            if (row.Library == "ORVSIG32")
            {
                CheckRow(typeof(Orvsig32), row, sigCode);
                ++sigRows;
            }
            else if (row.Library == "ORVREC32")
            {
                CheckRow(typeof(Orvrec32), row, recCode);
                ++recRows;
            }
            else
            {
                Fail("a row of no known library: " + row.Name);
            }
        }
        if (sigRows == 0 || recRows == 0) Fail("no rows read from " + args[0]);

        Expect("SUMOF(16777216, 1)", Orvsig32.SUMOF(16777216f, 1f, sigCode), 0x4170000010000000);
        Expect("BENTRY(120, 100, 0, 50)", Orvsig32.BENTRY(120f, 100f, 0f, 50f, sigCode),
               0x405B7FFFFF100000);
        Expect("SIG101(87, 100, 13)", Orvsig32.SIG101(87f, 100f, 13f, sigCode), 0x3FF0000000000000);
        Expect("ORVMRO_D(5, 100, 3, 7, 20)", Orvsig32.ORVMRO_D(5, 100, 3, 7, 20, sigCode),
               0x4055800000000000);
        Console.WriteLine("{0} rows of ORVSIG32, {1} of ORVREC32, {2} failures", sigRows, recRows,
                          failures);
        return failures == 0 ? 0 : 1;
    }
}
