Attribute VB_Name = "Orvsig32"
' Declarations of ORVSIG32 and ORVREC32 for VBA in 32-bit Office. A Declare Function calls
' with stdcall, which is what the DLLs export; Alias names the undecorated export exactly.
' Put the DLLs on the PATH or give their full path after Lib.
'   Single   a single-precision argument (the caller code too), ByVal
'   Long     a 32-bit integer argument or result, ByVal
'   Double   a floating result
Option Explicit

Public Declare Function WEP Lib "ORVSIG32.dll" Alias "WEP" (ByVal ignored As Long) As Long

' +1 when value lies within percent % of centre, -1 when not, 0 when refused.
Public Declare Function SIG101 Lib "ORVSIG32.dll" Alias "SIG101" _
    (ByVal value As Single, ByVal centre As Single, ByVal percent As Single, _
     ByVal code As Single) As Long

' The long entry level percent % of the way from basePrice to farPrice, at least previous.
Public Declare Function BENTRY Lib "ORVSIG32.dll" Alias "BENTRY" _
    (ByVal farPrice As Single, ByVal basePrice As Single, ByVal previous As Single, _
     ByVal percent As Single, ByVal code As Single) As Double

' The long stop with a threshold; refused: 100000.
Public Declare Function BS0 Lib "ORVSIG32.dll" Alias "BS0" _
    (ByVal price As Single, ByVal p2 As Single, ByVal previous As Single, ByVal p4 As Single, _
     ByVal p5 As Single, ByVal p6 As Single, ByVal code As Single) As Double

' p6 and p7 are never read but must be passed.
Public Declare Function ORVVTD Lib "ORVSIG32.dll" Alias "ORVVTD" _
    (ByVal p1 As Long, ByVal p2 As Single, ByVal p3 As Single, ByVal p4 As Single, _
     ByVal p5 As Single, ByVal unused6 As Long, ByVal unused7 As Long, _
     ByVal code As Single) As Double

Public Declare Function ORVMRO_D Lib "ORVSIG32.dll" Alias "ORVMRO_D" _
    (ByVal p1 As Long, ByVal p2 As Long, ByVal p3 As Long, ByVal p4 As Long, _
     ByVal p5 As Long, ByVal code As Single) As Long

' The parameter on line 1 to 8 of scanfu21.dat; refused: 0.
Public Declare Function RECOVER21 Lib "ORVREC32.dll" Alias "RECOVER21" _
    (ByVal lineNumber As Long, ByVal code As Single) As Long

' The caller code of your build (ORVSIG32_CALLER_CODE); 731915 is the default.
Private Const SIGNAL_CODE As Single = 731915

Public Sub Example()
    Debug.Print "SIG101 "; SIG101(87, 100, 13, SIGNAL_CODE)       ' 1
    Debug.Print "BENTRY "; BENTRY(120, 100, 0, 50, SIGNAL_CODE)   ' 109.999999776483
    Debug.Print "refused "; SIG101(87, 100, 13, 0)                ' 0
End Sub
