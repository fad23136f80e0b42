@echo off
rem An external command that runs a script through jgdata run. Register this file with the CAD
rem program as the command and keep it beside jgdata.exe and the script. jgdata run feeds the
rem selection (JWC_TEMP.TXT in this folder) to the script and writes the command file over it only
rem when the script exits with 0 and its output is a whole stream; otherwise the selection stays as
rem it was and the drawing does not change. For another script, change what follows "--"; leave
rem --hd out for a command that only adds entities.
"%~dp0jgdata.exe" run "%~dp0JWC_TEMP.TXT" --hd -- py -3 "%~dp0texts_to_layer.py" --filter 2 3
if errorlevel 1 pause
