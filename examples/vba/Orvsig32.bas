Attribute VB_Name = "Orvsig32"
' Declarations of ORVSIG32 and ORVREC32 for VBA, in 32-bit and in 64-bit Office.
'
' Office loads the DLLs built for its own size: 32-bit Office the win32 build's, 64-bit
' Office the win64 build's (the same file names, exports and arguments). Office 2010 and
' later (VBA7) need PtrSafe on every Declare; earlier Office, always 32-bit, knows no
' PtrSafe, hence the two branches below. No argument or result is a pointer, so both
' branches use the same types, and there is no LongPtr among them.
'
' In 32-bit Office a Declare Function calls with stdcall, which is what the win32 DLLs
' export; in 64-bit Office there is one calling convention. Alias names the undecorated
' export exactly.
'   Single   a single-precision argument (the caller code too), ByVal
'   Long     a 32-bit integer argument or result, ByVal
'   Double   a floating result
'
' Where the DLLs are found: a bare name after Lib is looked for in the folder of the host
' program (EXCEL.EXE), the system folders and the folders on PATH, and a DLL already loaded
' under that name is used. LoadOrv below loads both DLLs by full path from the folder of the
' build that matches the running Office, ORV_FOLDER & "win32\" or ORV_FOLDER & "win64\"
' (for instance the bin\ folder of orv-1.0.0-win32.zip unpacked there): call it once before
' the first call of an export.
Option Explicit

' The folder that holds win32\ and win64\, each with ORVSIG32.dll and ORVREC32.dll.
Private Const ORV_FOLDER As String = "C:\orv\"

#If VBA7 Then
Private Declare PtrSafe Function LoadLibraryA Lib "kernel32" (ByVal path As String) As LongPtr

Public Declare PtrSafe Function WEP Lib "ORVSIG32.dll" Alias "WEP" (ByVal ignored As Long) As Long

' +1 when value lies within percent % of centre, -1 when not, 0 when refused.
Public Declare PtrSafe Function SIG101 Lib "ORVSIG32.dll" Alias "SIG101" _
    (ByVal value As Single, ByVal centre As Single, ByVal percent As Single, _
     ByVal code As Single) As Long

' The long entry level percent % of the way from basePrice to farPrice, at least previous.
Public Declare PtrSafe Function BENTRY Lib "ORVSIG32.dll" Alias "BENTRY" _
    (ByVal farPrice As Single, ByVal basePrice As Single, ByVal previous As Single, _
     ByVal percent As Single, ByVal code As Single) As Double

' The long stop with a threshold; refused: 100000.
Public Declare PtrSafe Function BS0 Lib "ORVSIG32.dll" Alias "BS0" _
    (ByVal price As Single, ByVal p2 As Single, ByVal previous As Single, ByVal p4 As Single, _
     ByVal p5 As Single, ByVal p6 As Single, ByVal code As Single) As Double

' p6 and p7 are never read but must be passed.
Public Declare PtrSafe Function ORVVTD Lib "ORVSIG32.dll" Alias "ORVVTD" _
    (ByVal p1 As Long, ByVal p2 As Single, ByVal p3 As Single, ByVal p4 As Single, _
     ByVal p5 As Single, ByVal unused6 As Long, ByVal unused7 As Long, _
     ByVal code As Single) As Double

Public Declare PtrSafe Function ORVMRO_D Lib "ORVSIG32.dll" Alias "ORVMRO_D" _
    (ByVal p1 As Long, ByVal p2 As Long, ByVal p3 As Long, ByVal p4 As Long, _
     ByVal p5 As Long, ByVal code As Single) As Long

' The parameter on line 1 to 8 of scanfu21.dat; refused: 0.
Public Declare PtrSafe Function RECOVER21 Lib "ORVREC32.dll" Alias "RECOVER21" _
    (ByVal lineNumber As Long, ByVal code As Single) As Long
#Else
Private Declare Function LoadLibraryA Lib "kernel32" (ByVal path As String) As Long

Public Declare Function WEP Lib "ORVSIG32.dll" Alias "WEP" (ByVal ignored As Long) As Long

Public Declare Function SIG101 Lib "ORVSIG32.dll" Alias "SIG101" _
    (ByVal value As Single, ByVal centre As Single, ByVal percent As Single, _
     ByVal code As Single) As Long

Public Declare Function BENTRY Lib "ORVSIG32.dll" Alias "BENTRY" _
    (ByVal farPrice As Single, ByVal basePrice As Single, ByVal previous As Single, _
     ByVal percent As Single, ByVal code As Single) As Double

Public Declare Function BS0 Lib "ORVSIG32.dll" Alias "BS0" _
    (ByVal price As Single, ByVal p2 As Single, ByVal previous As Single, ByVal p4 As Single, _
     ByVal p5 As Single, ByVal p6 As Single, ByVal code As Single) As Double

Public Declare Function ORVVTD Lib "ORVSIG32.dll" Alias "ORVVTD" _
    (ByVal p1 As Long, ByVal p2 As Single, ByVal p3 As Single, ByVal p4 As Single, _
     ByVal p5 As Single, ByVal unused6 As Long, ByVal unused7 As Long, _
     ByVal code As Single) As Double

Public Declare Function ORVMRO_D Lib "ORVSIG32.dll" Alias "ORVMRO_D" _
    (ByVal p1 As Long, ByVal p2 As Long, ByVal p3 As Long, ByVal p4 As Long, _
     ByVal p5 As Long, ByVal code As Single) As Long

Public Declare Function RECOVER21 Lib "ORVREC32.dll" Alias "RECOVER21" _
    (ByVal lineNumber As Long, ByVal code As Single) As Long
#End If

' The caller code of your build (ORVSIG32_CALLER_CODE); 731915 is the default.
Private Const SIGNAL_CODE As Single = 731915

' Loads ORVSIG32.dll and ORVREC32.dll from the folder of the build that matches this Office.
Public Sub LoadOrv()
    Dim folder As String
#If Win64 Then
    folder = ORV_FOLDER & "win64\"
#Else
    folder = ORV_FOLDER & "win32\"
#End If
    If LoadLibraryA(folder & "ORVSIG32.dll") = 0 Then
        Err.Raise vbObjectError + 1, "LoadOrv", LoadFailure(folder & "ORVSIG32.dll", Err.LastDllError)
    End If
    If LoadLibraryA(folder & "ORVREC32.dll") = 0 Then
        Err.Raise vbObjectError + 2, "LoadOrv", LoadFailure(folder & "ORVREC32.dll", Err.LastDllError)
    End If
End Sub

' Why PATH did not load: the system's error number, and for 193 its likeliest cause.
Private Function LoadFailure(ByVal path As String, ByVal code As Long) As String
    LoadFailure = "cannot load " & path & " (error " & code
    If code = 193 Then LoadFailure = LoadFailure & ": a DLL of the other size"
    LoadFailure = LoadFailure & ")"
End Function

Public Sub Example()
    LoadOrv
    Debug.Print "SIG101 "; SIG101(87, 100, 13, SIGNAL_CODE)       ' 1
    Debug.Print "BENTRY "; BENTRY(120, 100, 0, 50, SIGNAL_CODE)   ' 109.999999776483
    Debug.Print "refused "; SIG101(87, 100, 13, 0)                ' 0
End Sub
