<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ContextMenu</name>
    <message>
        <source>Via &amp;RS-232 or IrDA...</source>
        <translation>Über &amp;RS-232 oder IrDA...</translation>
    </message>
    <message>
        <source>Via &amp;IR Transceiver...</source>
        <translation>Über &amp;IR-Transceiver...</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>&amp;Neu	Strg+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Strg+O</translation>
    </message>
    <message>
        <source>Open Recen&amp;t</source>
        <translation>Zuletzt &amp;geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Speichern	Strg+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Edit	Ctrl+E</source>
        <translation>Bearbeiten	Strg+E</translation>
    </message>
    <message>
        <source>&amp;COM port settings...</source>
        <translation>&amp;COM-Anschluss einstellen...</translation>
    </message>
    <message>
        <source>&amp;Download program</source>
        <translation>&amp;Programm übertragen</translation>
    </message>
    <message>
        <source>Download &amp;lookup file</source>
        <translation>Nachschlage&amp;datei übertragen</translation>
    </message>
    <message>
        <source>&amp;Receive data</source>
        <translation>Daten &amp;empfangen</translation>
    </message>
    <message>
        <source>&amp;View data file...</source>
        <translation>Datendatei &amp;anzeigen...</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>&amp;Exit	Alt+F4</source>
        <translation>&amp;Beenden	Alt+F4</translation>
    </message>
    <message>
        <source>&amp;Help	F1</source>
        <translation>&amp;Hilfe	F1</translation>
    </message>
    <message>
        <source>O&amp;pen records...</source>
        <translation>Datensä&amp;tze öffnen...</translation>
    </message>
</context>
<context>
    <name>CounterBox</name>
    <message>
        <source>Data received : %1</source>
        <translation>Empfangene Daten : %1</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>Max Length :</source>
        <translation>Max. Länge :</translation>
    </message>
    <message>
        <source>Min Length :</source>
        <translation>Min. Länge :</translation>
    </message>
    <message>
        <source>Fixed Length 1:</source>
        <translation>Feste Länge 1:</translation>
    </message>
    <message>
        <source>Fixed Length 2:</source>
        <translation>Feste Länge 2:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Lookup</source>
        <translation>Nachschlagen</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>at most 50</source>
        <translation>höchstens 50</translation>
    </message>
    <message>
        <source>Name :</source>
        <translation>Name :</translation>
    </message>
    <message>
        <source>Font :</source>
        <translation>Schrift :</translation>
    </message>
    <message>
        <source>Esc  :</source>
        <translation>Esc  :</translation>
    </message>
    <message>
        <source>Next :</source>
        <translation>Weiter :</translation>
    </message>
    <message>
        <source>Date stamp :</source>
        <translation>Datumsstempel :</translation>
    </message>
    <message>
        <source>Time stamp :</source>
        <translation>Zeitstempel :</translation>
    </message>
    <message>
        <source>Lookup :</source>
        <translation>Nachschlagen :</translation>
    </message>
    <message>
        <source>Record :</source>
        <translation>Datensatz :</translation>
    </message>
    <message>
        <source>Data type</source>
        <translation>Datentyp</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Aufforderung</translation>
    </message>
    <message>
        <source>Input source</source>
        <translation>Eingabequelle</translation>
    </message>
    <message>
        <source>Min length</source>
        <translation>Min. Länge</translation>
    </message>
    <message>
        <source>Max length</source>
        <translation>Max. Länge</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Max Length</source>
        <translation>Max. Länge</translation>
    </message>
    <message>
        <source>   Length</source>
        <translation>   Länge</translation>
    </message>
    <message>
        <source>Welcome ...</source>
        <translation>Begrüßung ...</translation>
    </message>
    <message>
        <source>Main menu ...</source>
        <translation>Hauptmenü ...</translation>
    </message>
    <message>
        <source>Utility ...</source>
        <translation>Dienstprogramme ...</translation>
    </message>
    <message>
        <source>Delete Data...</source>
        <translation>Daten löschen...</translation>
    </message>
    <message>
        <source>Confirm ...</source>
        <translation>Bestätigung ...</translation>
    </message>
    <message>
        <source>Memory &amp; Battery...</source>
        <translation>Speicher &amp; Akku...</translation>
    </message>
    <message>
        <source>Download Lookup ...</source>
        <translation>Nachschlagedatei ...</translation>
    </message>
    <message>
        <source>System Settings ...</source>
        <translation>Systemeinstellungen ...</translation>
    </message>
    <message>
        <source>Upload Port ...</source>
        <translation>Sendeanschluss ...</translation>
    </message>
    <message>
        <source>Download Port ...</source>
        <translation>Empfangsanschluss ...</translation>
    </message>
    <message>
        <source>Baud Rate ...</source>
        <translation>Baudrate ...</translation>
    </message>
    <message>
        <source>LCD Backlight ...</source>
        <translation>LCD-Beleuchtung ...</translation>
    </message>
    <message>
        <source>Data Erasing ...</source>
        <translation>Daten löschen ...</translation>
    </message>
    <message>
        <source>Record Prompt ...</source>
        <translation>Datensatzanzeige ...</translation>
    </message>
    <message>
        <source>View Settings ...</source>
        <translation>Einstellungen anzeigen ...</translation>
    </message>
    <message>
        <source>Connecting ...</source>
        <translation>Verbindung ...</translation>
    </message>
    <message>
        <source>Error messages ...</source>
        <translation>Fehlermeldungen ...</translation>
    </message>
    <message>
        <source>Miscellaneous ...</source>
        <translation>Sonstiges ...</translation>
    </message>
    <message>
        <source>Code 39 Parameters</source>
        <translation>Code 39-Parameter</translation>
    </message>
    <message>
        <source>Italian Pharmacode Parameters</source>
        <translation>Italienischer Pharmacode-Parameter</translation>
    </message>
    <message>
        <source>French Pharmacode Parameters</source>
        <translation>Französischer Pharmacode-Parameter</translation>
    </message>
    <message>
        <source>Plessey Parameters</source>
        <translation>Plessey-Parameter</translation>
    </message>
    <message>
        <source>UPCE Parameters</source>
        <translation>UPCE-Parameter</translation>
    </message>
    <message>
        <source>EAN 8 Parameters</source>
        <translation>EAN 8-Parameter</translation>
    </message>
    <message>
        <source>EAN 13 and UPCA Parameters</source>
        <translation>EAN 13- und UPCA-Parameter</translation>
    </message>
    <message>
        <source>Industrial 25 Parameters</source>
        <translation>Industrial 25-Parameter</translation>
    </message>
    <message>
        <source>Interleave 25 Parameters</source>
        <translation>Interleave 25-Parameter</translation>
    </message>
    <message>
        <source>Matrix 25 Parameters</source>
        <translation>Matrix 25-Parameter</translation>
    </message>
    <message>
        <source>MSI Parameters</source>
        <translation>MSI-Parameter</translation>
    </message>
    <message>
        <source>Codabar Parameters</source>
        <translation>Codabar-Parameter</translation>
    </message>
    <message>
        <source>Telepen Parameters</source>
        <translation>Telepen-Parameter</translation>
    </message>
    <message>
        <source>small</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>large</source>
        <translation>groß</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>form  1</source>
        <translation>Formular  1</translation>
    </message>
    <message>
        <source>form  2</source>
        <translation>Formular  2</translation>
    </message>
    <message>
        <source>form  3</source>
        <translation>Formular  3</translation>
    </message>
    <message>
        <source>form  4</source>
        <translation>Formular  4</translation>
    </message>
    <message>
        <source>form  5</source>
        <translation>Formular  5</translation>
    </message>
    <message>
        <source>form  6</source>
        <translation>Formular  6</translation>
    </message>
    <message>
        <source>form  7</source>
        <translation>Formular  7</translation>
    </message>
    <message>
        <source>form  8</source>
        <translation>Formular  8</translation>
    </message>
    <message>
        <source>form  9</source>
        <translation>Formular  9</translation>
    </message>
    <message>
        <source>form  10</source>
        <translation>Formular  10</translation>
    </message>
    <message>
        <source>menu  1</source>
        <translation>Menü  1</translation>
    </message>
    <message>
        <source>menu  2</source>
        <translation>Menü  2</translation>
    </message>
    <message>
        <source>menu  3</source>
        <translation>Menü  3</translation>
    </message>
    <message>
        <source>menu  4</source>
        <translation>Menü  4</translation>
    </message>
    <message>
        <source>menu  5</source>
        <translation>Menü  5</translation>
    </message>
    <message>
        <source>menu  6</source>
        <translation>Menü  6</translation>
    </message>
    <message>
        <source>menu  7</source>
        <translation>Menü  7</translation>
    </message>
    <message>
        <source>menu  8</source>
        <translation>Menü  8</translation>
    </message>
    <message>
        <source>menu  9</source>
        <translation>Menü  9</translation>
    </message>
    <message>
        <source>menu  10</source>
        <translation>Menü  10</translation>
    </message>
    <message>
        <source>nil</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>integer</source>
        <translation>Ganzzahl</translation>
    </message>
    <message>
        <source>real</source>
        <translation>Dezimalzahl</translation>
    </message>
    <message>
        <source>letter</source>
        <translation>Buchstabe</translation>
    </message>
    <message>
        <source>fixed data</source>
        <translation>feste Daten</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>Aufforderung</translation>
    </message>
    <message>
        <source>lookup</source>
        <translation>Nachschlagen</translation>
    </message>
    <message>
        <source>extension</source>
        <translation>Erweiterung</translation>
    </message>
    <message>
        <source>boolean</source>
        <translation>Ja/Nein</translation>
    </message>
    <message>
        <source>counter</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>field 1</source>
        <translation>Feld 1</translation>
    </message>
    <message>
        <source>field 2</source>
        <translation>Feld 2</translation>
    </message>
    <message>
        <source>field 3</source>
        <translation>Feld 3</translation>
    </message>
    <message>
        <source>field 4</source>
        <translation>Feld 4</translation>
    </message>
    <message>
        <source>field 5</source>
        <translation>Feld 5</translation>
    </message>
    <message>
        <source>field 6</source>
        <translation>Feld 6</translation>
    </message>
    <message>
        <source>field 7</source>
        <translation>Feld 7</translation>
    </message>
    <message>
        <source>field 8</source>
        <translation>Feld 8</translation>
    </message>
    <message>
        <source>-field 1</source>
        <translation>-Feld 1</translation>
    </message>
    <message>
        <source>-field 2</source>
        <translation>-Feld 2</translation>
    </message>
    <message>
        <source>-field 3</source>
        <translation>-Feld 3</translation>
    </message>
    <message>
        <source>-field 4</source>
        <translation>-Feld 4</translation>
    </message>
    <message>
        <source>-field 5</source>
        <translation>-Feld 5</translation>
    </message>
    <message>
        <source>-field 6</source>
        <translation>-Feld 6</translation>
    </message>
    <message>
        <source>-field 7</source>
        <translation>-Feld 7</translation>
    </message>
    <message>
        <source>-field 8</source>
        <translation>-Feld 8</translation>
    </message>
    <message>
        <source>+field 1</source>
        <translation>+Feld 1</translation>
    </message>
    <message>
        <source>+field 2</source>
        <translation>+Feld 2</translation>
    </message>
    <message>
        <source>+field 3</source>
        <translation>+Feld 3</translation>
    </message>
    <message>
        <source>+field 4</source>
        <translation>+Feld 4</translation>
    </message>
    <message>
        <source>+field 5</source>
        <translation>+Feld 5</translation>
    </message>
    <message>
        <source>+field 6</source>
        <translation>+Feld 6</translation>
    </message>
    <message>
        <source>+field 7</source>
        <translation>+Feld 7</translation>
    </message>
    <message>
        <source>+field 8</source>
        <translation>+Feld 8</translation>
    </message>
    <message>
        <source>save</source>
        <translation>speichern</translation>
    </message>
    <message>
        <source>update lookup</source>
        <translation>Nachschlagedatei aktualisieren</translation>
    </message>
    <message>
        <source>save &amp; update</source>
        <translation>speichern &amp; aktualisieren</translation>
    </message>
    <message>
        <source>pass down</source>
        <translation>weitergeben</translation>
    </message>
    <message>
        <source>output record</source>
        <translation>Datensatz ausgeben</translation>
    </message>
    <message>
        <source>output screen</source>
        <translation>Bildschirm ausgeben</translation>
    </message>
    <message>
        <source>1st lookup file</source>
        <translation>1. Nachschlagedatei</translation>
    </message>
    <message>
        <source>2nd lookup file</source>
        <translation>2. Nachschlagedatei</translation>
    </message>
    <message>
        <source>3rd lookup file</source>
        <translation>3. Nachschlagedatei</translation>
    </message>
    <message>
        <source>reader</source>
        <translation>Lesegerät</translation>
    </message>
    <message>
        <source>keypad</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>both</source>
        <translation>beide</translation>
    </message>
    <message>
        <source>Left aligned (padded with space)</source>
        <translation>Linksbündig (mit Leerzeichen aufgefüllt)</translation>
    </message>
    <message>
        <source>Right aligned (filled with space)</source>
        <translation>Rechtsbündig (mit Leerzeichen aufgefüllt)</translation>
    </message>
    <message>
        <source>Left aligned (padded with 0)</source>
        <translation>Linksbündig (mit 0 aufgefüllt)</translation>
    </message>
    <message>
        <source>Right aligned (filled with 0)</source>
        <translation>Rechtsbündig (mit 0 aufgefüllt)</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Scan+ENTER</source>
        <translation>Scan+ENTER</translation>
    </message>
    <message>
        <source>ENTER+Scan</source>
        <translation>ENTER+Scan</translation>
    </message>
    <message>
        <source>form 1</source>
        <translation>Formular 1</translation>
    </message>
    <message>
        <source>menu 1</source>
        <translation>Menü 1</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Show warning message</source>
        <translation>Warnung anzeigen</translation>
    </message>
    <message>
        <source>Insert to lookup file</source>
        <translation>In die Nachschlagedatei einfügen</translation>
    </message>
    <message>
        <source>Show warning message &amp; Insert</source>
        <translation>Warnung anzeigen &amp; einfügen</translation>
    </message>
    <message>
        <source>RS-232 / Cradle</source>
        <translation>RS-232 / Ladestation</translation>
    </message>
    <message>
        <source>IR Transceiver</source>
        <translation>IR-Transceiver</translation>
    </message>
    <message>
        <source>Standard IrDA</source>
        <translation>Standard-IrDA</translation>
    </message>
    <message>
        <source>Keyboard Wedge</source>
        <translation>Tastaturweiche</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Manually</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Automatically</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>System Settings</source>
        <translation>Systemeinstellungen</translation>
    </message>
    <message>
        <source>Edit Data</source>
        <translation>Daten bearbeiten</translation>
    </message>
    <message>
        <source>Delete Data</source>
        <translation>Daten löschen</translation>
    </message>
    <message>
        <source>Set Date &amp; Time</source>
        <translation>Datum &amp; Uhrzeit einstellen</translation>
    </message>
    <message>
        <source>Download Program</source>
        <translation>Programm übertragen</translation>
    </message>
    <message>
        <source>Download Lookup</source>
        <translation>Nachschlagedatei übertragen</translation>
    </message>
    <message>
        <source>Set Upload Port</source>
        <translation>Sendeanschluss einstellen</translation>
    </message>
    <message>
        <source>Set Download Port</source>
        <translation>Empfangsanschluss einstellen</translation>
    </message>
    <message>
        <source>Transmission Speed</source>
        <translation>Übertragungsgeschwindigkeit</translation>
    </message>
    <message>
        <source>LCD Backlight</source>
        <translation>LCD-Beleuchtung</translation>
    </message>
    <message>
        <source>Data Deletion</source>
        <translation>Löschen der Daten</translation>
    </message>
    <message>
        <source>Record Prompting</source>
        <translation>Datensatzanzeige</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Capital-lock keyboard</source>
        <translation>Tastatur mit Feststelltaste</translation>
    </message>
    <message>
        <source>Shift-lock keyboard</source>
        <translation>Tastatur mit Umschaltsperre</translation>
    </message>
    <message>
        <source>Lower position</source>
        <translation>Untere Lage</translation>
    </message>
    <message>
        <source>Upper position</source>
        <translation>Obere Lage</translation>
    </message>
    <message>
        <source>Auto-detection</source>
        <translation>Automatisch erkennen</translation>
    </message>
    <message>
        <source>Always locked</source>
        <translation>Immer festgestellt</translation>
    </message>
    <message>
        <source>Ignore case</source>
        <translation>Groß-/Kleinschreibung ignorieren</translation>
    </message>
    <message>
        <source>Auto Off</source>
        <translation>Automatisch aus</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>Dauerbetrieb</translation>
    </message>
    <message>
        <source>Auto Power Off</source>
        <translation>Automatische Abschaltung</translation>
    </message>
    <message>
        <source>Alternate</source>
        <translation>Wechselnd</translation>
    </message>
    <message>
        <source>Momentary</source>
        <translation>Tastend</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholend</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Aiming</source>
        <translation>Zielen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>One time</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>Two times</source>
        <translation>Zweimal</translation>
    </message>
    <message>
        <source>Three times</source>
        <translation>Dreimal</translation>
    </message>
    <message>
        <source>Single Modulo 10</source>
        <translation>Einfach Modulo 10</translation>
    </message>
    <message>
        <source>Double Modulo 10</source>
        <translation>Doppelt Modulo 10</translation>
    </message>
    <message>
        <source>Modulo 11 &amp; 10</source>
        <translation>Modulo 11 &amp; 10</translation>
    </message>
    <message>
        <source>Last digit not transmitted</source>
        <translation>Letzte Ziffer nicht senden</translation>
    </message>
    <message>
        <source>Transmitted</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Last 2 digits not transmitted</source>
        <translation>Letzte 2 Ziffern nicht senden</translation>
    </message>
    <message>
        <source>Fixed Length</source>
        <translation>Feste Länge</translation>
    </message>
    <message>
        <source>Max / Min Length</source>
        <translation>Max. / Min. Länge</translation>
    </message>
    <message>
        <source>Transmit Start/Stop</source>
        <translation>Start/Stopp senden</translation>
    </message>
    <message>
        <source>Verify Checksum</source>
        <translation>Prüfsumme prüfen</translation>
    </message>
    <message>
        <source>Transmit Checksum</source>
        <translation>Prüfsumme senden</translation>
    </message>
    <message>
        <source>Code 39 Full ASCII</source>
        <translation>Code 39 Full ASCII</translation>
    </message>
    <message>
        <source>Start/Stop Character</source>
        <translation>Start-/Stoppzeichen</translation>
    </message>
    <message>
        <source>Convert to UK Plessey</source>
        <translation>In UK-Plessey umwandeln</translation>
    </message>
    <message>
        <source>Convert to UPCA</source>
        <translation>In UPCA umwandeln</translation>
    </message>
    <message>
        <source>Convert UPCA to EAN 13</source>
        <translation>UPCA in EAN 13 umwandeln</translation>
    </message>
    <message>
        <source>ISBN Conversion</source>
        <translation>ISBN-Umwandlung</translation>
    </message>
    <message>
        <source>ISSN Conversion</source>
        <translation>ISSN-Umwandlung</translation>
    </message>
    <message>
        <source>Transmit UPCA Checksum</source>
        <translation>UPCA-Prüfsumme senden</translation>
    </message>
    <message>
        <source>Transmit System Number</source>
        <translation>Systemnummer senden</translation>
    </message>
    <message>
        <source>Transmit UPCA System Number</source>
        <translation>UPCA-Systemnummer senden</translation>
    </message>
    <message>
        <source>Convert to EAN13</source>
        <translation>In EAN13 umwandeln</translation>
    </message>
    <message>
        <source>Negative Barcode</source>
        <translation>Negativer Barcode</translation>
    </message>
    <message>
        <source>Welcome page (4x15)</source>
        <translation>Begrüßungsseite (4x15)</translation>
    </message>
    <message>
        <source>Main menu (3x15)</source>
        <translation>Hauptmenü (3x15)</translation>
    </message>
    <message>
        <source>Utility menu (8x20)</source>
        <translation>Dienstprogramm-Menü (8x20)</translation>
    </message>
    <message>
        <source>Delete menu (4x15)</source>
        <translation>Löschmenü (4x15)</translation>
    </message>
    <message>
        <source>Confirm page (3x15)</source>
        <translation>Bestätigungsseite (3x15)</translation>
    </message>
    <message>
        <source>Memory &amp; Battery (4x15)</source>
        <translation>Speicher &amp; Akku (4x15)</translation>
    </message>
    <message>
        <source>Download Lookup (4x15)</source>
        <translation>Nachschlagedatei übertragen (4x15)</translation>
    </message>
    <message>
        <source>System Settings (8x20)</source>
        <translation>Systemeinstellungen (8x20)</translation>
    </message>
    <message>
        <source>Upload menu (8x20)</source>
        <translation>Sendemenü (8x20)</translation>
    </message>
    <message>
        <source>Download menu (8x20)</source>
        <translation>Empfangsmenü (8x20)</translation>
    </message>
    <message>
        <source>Baud rate menu (5x20)</source>
        <translation>Baudraten-Menü (5x20)</translation>
    </message>
    <message>
        <source>Backlight setting (4x20)</source>
        <translation>Beleuchtung (4x20)</translation>
    </message>
    <message>
        <source>Data erasing (4x20)</source>
        <translation>Daten löschen (4x20)</translation>
    </message>
    <message>
        <source>Record prompt (4x20)</source>
        <translation>Datensatzanzeige (4x20)</translation>
    </message>
    <message>
        <source>View settings (8x20)</source>
        <translation>Einstellungen anzeigen (8x20)</translation>
    </message>
    <message>
        <source>Connecting messages (4x15)</source>
        <translation>Verbindungsmeldungen (4x15)</translation>
    </message>
    <message>
        <source>Error messages (5x20)</source>
        <translation>Fehlermeldungen (5x20)</translation>
    </message>
    <message>
        <source>Miscellaneous messages (7x15)</source>
        <translation>Sonstige Meldungen (7x15)</translation>
    </message>
</context>
<context>
    <name>FaceKeyboard</name>
    <message>
        <source>Click the keys, or type them while the window has the focus:
0-9 and . the keypad, Enter, Backspace (BS), Space (SP), Up, Down, Esc,
Tab for Alpha, F2 for FN, F10 or the Menu key for PWR.
With Alpha on, letters type through the keys (B is 7 twice).
Drag the body to move the window; right-click for the menu.</source>
        <translation>Klicken Sie auf die Tasten oder tippen Sie sie, solange das Fenster den Fokus hat:
0-9 und . die Zifferntasten, Eingabe, Rücktaste (BS), Leertaste (SP), Auf, Ab, Esc,
Tab für Alpha, F2 für FN, F10 oder die Menütaste für PWR.
Mit Alpha tippen Buchstaben über die Tasten (B ist zweimal 7).
Ziehen Sie am Gehäuse, um das Fenster zu verschieben; Rechtsklick öffnet das Menü.</translation>
    </message>
</context>
<context>
    <name>FindingsPanel</name>
    <message>
        <source>Show or hide the findings</source>
        <translation>Befunde ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Stelle</translation>
    </message>
    <message>
        <source>Finding</source>
        <translation>Befund</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Fin&amp;dings (%1): errors %2, warnings %3</source>
        <translation>&amp;Befunde (%1): Fehler %2, Warnungen %3</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Application Generator</source>
        <translation>Anwendungsgenerator</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Connection lost!</source>
        <translation>Verbindung verloren!</translation>
    </message>
    <message>
        <source>Data files {*.TXT}</source>
        <translation>Datendateien {*.TXT}</translation>
    </message>
    <message>
        <source>All files {*.*}</source>
        <translation>Alle Dateien {*.*}</translation>
    </message>
    <message>
        <source>File open/create failed!</source>
        <translation>Datei konnte nicht geöffnet oder angelegt werden!</translation>
    </message>
    <message>
        <source>Fail to open COM port</source>
        <translation>COM-Anschluss kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Can&apos;t set IR device!</source>
        <translation>IR-Gerät kann nicht eingestellt werden!</translation>
    </message>
    <message>
        <source>Time out!</source>
        <translation>Zeitüberschreitung!</translation>
    </message>
    <message>
        <source>Failed to establish connection!</source>
        <translation>Verbindung konnte nicht aufgebaut werden!</translation>
    </message>
    <message>
        <source>No data received!</source>
        <translation>Keine Daten empfangen!</translation>
    </message>
    <message>
        <source>Upload Data</source>
        <translation>Daten hochladen</translation>
    </message>
    <message>
        <source>Can&apos;t write the received data!</source>
        <translation>Die empfangenen Daten können nicht geschrieben werden!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Error on setting communication state</source>
        <translation>Fehler beim Einstellen der Übertragungsparameter</translation>
    </message>
    <message>
        <source>Failed to set IR device!</source>
        <translation>IR-Gerät konnte nicht eingestellt werden!</translation>
    </message>
    <message>
        <source>Download Lookup File</source>
        <translation>Nachschlagedatei übertragen</translation>
    </message>
    <message>
        <source>Progress (Download Lookup 1.0)</source>
        <translation>Fortschritt (Nachschlagedatei übertragen 1.0)</translation>
    </message>
    <message>
        <source>Failed to set communication state</source>
        <translation>Übertragungsparameter konnten nicht eingestellt werden</translation>
    </message>
    <message>
        <source>Can&apos;t set the IR device !!!</source>
        <translation>Das IR-Gerät kann nicht eingestellt werden !!!</translation>
    </message>
    <message>
        <source>Lookup data files {*.TXT}</source>
        <translation>Nachschlagedateien {*.TXT}</translation>
    </message>
    <message>
        <source>Can&apos;t open the file!</source>
        <translation>Die Datei kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Can&apos;t open the COM port!</source>
        <translation>Der COM-Anschluss kann nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>Terminal is not ready!</source>
        <translation>Das Terminal ist nicht bereit!</translation>
    </message>
    <message>
        <source>Memory full for Terminal!</source>
        <translation>Der Speicher des Terminals ist voll!</translation>
    </message>
    <message>
        <source>Error on downloading!</source>
        <translation>Fehler bei der Übertragung!</translation>
    </message>
    <message>
        <source>Failed to download, would you like to retry?</source>
        <translation>Die Übertragung ist fehlgeschlagen. Erneut versuchen?</translation>
    </message>
    <message>
        <source>Downloaded completely!</source>
        <translation>Vollständig übertragen!</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Übertragung läuft...</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Application Template Files (*.ATX)</source>
        <translation>Anwendungsvorlagen (*.ATX)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Application Template (*.ATX)</source>
        <translation>Anwendungsvorlage (*.ATX)</translation>
    </message>
    <message>
        <source>Daventrix&apos;s T20 Application Generator</source>
        <translation>Daventrix T20 Anwendungsgenerator</translation>
    </message>
    <message>
        <source>Format mismatch !!!</source>
        <translation>Falsches Dateiformat !!!</translation>
    </message>
    <message>
        <source>Waiting for the terminal...</source>
        <translation>Warten auf das Terminal...</translation>
    </message>
    <message>
        <source>Cannot save %1:</source>
        <translation>%1 kann nicht gespeichert werden:</translation>
    </message>
    <message>
        <source>Cannot open %1:</source>
        <translation>%1 kann nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 ist bereits vorhanden.</translation>
    </message>
    <message>
        <source>Done : %1 records received.</source>
        <translation>Fertig : %1 Datensätze empfangen.</translation>
    </message>
    <message>
        <source>Do you want to replace it?</source>
        <translation>Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>View the received data?</source>
        <translation>Die empfangenen Daten anzeigen?</translation>
    </message>
    <message>
        <source>No byte trace is written:</source>
        <translation>Es wird kein Byte-Protokoll geschrieben:</translation>
    </message>
    <message>
        <source>The byte trace could not be written:</source>
        <translation>Das Byte-Protokoll konnte nicht geschrieben werden:</translation>
    </message>
    <message>
        <source>No text viewer could be started for</source>
        <translation>Es konnte kein Textanzeigeprogramm gestartet werden für</translation>
    </message>
    <message>
        <source>No copy of the received data was kept in the archive</source>
        <translation>Im Archiv wurde keine Kopie der empfangenen Daten abgelegt</translation>
    </message>
    <message>
        <source>The design has errors the terminal cannot run:</source>
        <translation>Der Entwurf enthält Fehler, mit denen das Terminal ihn nicht ausführen kann:</translation>
    </message>
    <message>
        <source>Download anyway?</source>
        <translation>Trotzdem übertragen?</translation>
    </message>
    <message>
        <source>The port settings could not be saved in</source>
        <translation>Die Anschlusseinstellungen konnten nicht gespeichert werden in</translation>
    </message>
    <message>
        <source>Save current program ?</source>
        <translation>Aktuelles Programm speichern ?</translation>
    </message>
    <message>
        <source>Save the program ?</source>
        <translation>Das Programm speichern ?</translation>
    </message>
    <message>
        <source>Please define your program!</source>
        <translation>Bitte definieren Sie Ihr Programm!</translation>
    </message>
    <message>
        <source>No executable program</source>
        <translation>Kein ausführbares Programm</translation>
    </message>
    <message>
        <source>Send it anyway?</source>
        <translation>Trotzdem senden?</translation>
    </message>
    <message>
        <source>Cannot open the data file</source>
        <translation>Die Datendatei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Open a data file</source>
        <translation>Datendatei öffnen</translation>
    </message>
    <message>
        <source>CSV files {*.csv}</source>
        <translation>CSV-Dateien {*.csv}</translation>
    </message>
    <message>
        <source>Excel workbooks {*.xlsx}</source>
        <translation>Excel-Arbeitsmappen {*.xlsx}</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Als CSV exportieren</translation>
    </message>
    <message>
        <source>Export XLSX</source>
        <translation>Als XLSX exportieren</translation>
    </message>
    <message>
        <source>The export cannot replace the data file itself:</source>
        <translation>Der Export kann die Datendatei selbst nicht ersetzen:</translation>
    </message>
    <message>
        <source>The export was not written</source>
        <translation>Der Export wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>View data file</source>
        <translation>Datendatei anzeigen</translation>
    </message>
    <message>
        <source>no such device</source>
        <translation>kein solches Gerät</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <source>not a serial port</source>
        <translation>kein serieller Anschluss</translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation>Anschluss: %1</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2; is the adapter plugged in? Its device is chosen in the COM port settings.</source>
        <translation>%1 kann nicht geöffnet werden: %2; ist der Adapter eingesteckt? Sein Gerät wird in den COM-Anschluss-Einstellungen gewählt.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2; add your user to the group dialout, then log in again.</source>
        <translation>%1 kann nicht geöffnet werden: %2; fügen Sie Ihren Benutzer der Gruppe dialout hinzu und melden Sie sich neu an.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2; close the other program that uses it.</source>
        <translation>%1 kann nicht geöffnet werden: %2; schließen Sie das andere Programm, das ihn benutzt.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2; choose a serial device in the COM port settings.</source>
        <translation>%1 kann nicht geöffnet werden: %2; wählen Sie in den COM-Anschluss-Einstellungen ein serielles Gerät.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2; check the device.</source>
        <translation>%1 kann nicht geöffnet werden: %2; prüfen Sie das Gerät.</translation>
    </message>
    <message>
        <source>%1 cannot be opened; check the device.</source>
        <translation>%1 kann nicht geöffnet werden; prüfen Sie das Gerät.</translation>
    </message>
    <message>
        <source>%1 is in use by process %2; close that program, then try again.</source>
        <translation>%1 wird von Prozess %2 benutzt; schließen Sie dieses Programm und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 went away (adapter unplugged?); plug it in and try again.</source>
        <translation>%1 ist verschwunden (Adapter abgezogen?); stecken Sie ihn ein und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 went away (adapter unplugged?); plug it in and download again.</source>
        <translation>%1 ist verschwunden (Adapter abgezogen?); stecken Sie ihn ein und übertragen Sie erneut.</translation>
    </message>
    <message>
        <source>%1 went away (adapter unplugged?); the records taken are kept.</source>
        <translation>%1 ist verschwunden (Adapter abgezogen?); die empfangenen Datensätze bleiben erhalten.</translation>
    </message>
    <message>
        <source>No answer from %1 in 9 s; is the terminal on its download screen and the cable plugged in?</source>
        <translation>Keine Antwort von %1 in 9 s; zeigt das Terminal seinen Empfangsbildschirm und ist das Kabel eingesteckt?</translation>
    </message>
    <message>
        <source>%1: the terminal stopped answering or its answers came damaged; check the cable and download again.</source>
        <translation>%1: Das Terminal antwortet nicht mehr oder seine Antworten kamen beschädigt an; prüfen Sie das Kabel und übertragen Sie erneut.</translation>
    </message>
    <message>
        <source>The terminal on %1 has no room left; clear its memory, then download again.</source>
        <translation>Das Terminal an %1 hat keinen Platz mehr; leeren Sie seinen Speicher und übertragen Sie erneut.</translation>
    </message>
    <message>
        <source>No answer from the IR transceiver on %1; is it plugged in and switched on?</source>
        <translation>Keine Antwort vom IR-Transceiver an %1; ist er eingesteckt und eingeschaltet?</translation>
    </message>
    <message>
        <source>%1 refused %2 bit/s 8N1; is it a serial port?</source>
        <translation>%1 lehnt %2 bit/s 8N1 ab; ist es ein serieller Anschluss?</translation>
    </message>
    <message>
        <source>No answer from %1; is the terminal on its upload screen and the cable plugged in?</source>
        <translation>Keine Antwort von %1; zeigt das Terminal seinen Sendebildschirm und ist das Kabel eingesteckt?</translation>
    </message>
    <message>
        <source>%1: the terminal&apos;s answers were not understood; are both ends at %2 bit/s?</source>
        <translation>%1: Die Antworten des Terminals wurden nicht verstanden; arbeiten beide Seiten mit %2 bit/s?</translation>
    </message>
    <message>
        <source>The records could not be read</source>
        <translation>Die Datensätze konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>The terminal answered late and may hold a line twice; the file must be sent again.</source>
        <translation>Das Terminal hat verspätet geantwortet und hat eine Zeile vielleicht doppelt; die Datei muss erneut gesendet werden.</translation>
    </message>
    <message>
        <source>%1: the port went away (adapter unplugged?)</source>
        <translation>%1: Der Anschluss ist verschwunden (Adapter abgezogen?)</translation>
    </message>
    <message>
        <source>%1 is being written by a receive that is running.</source>
        <translation>%1 wird gerade von einem laufenden Empfang geschrieben.</translation>
    </message>
    <message>
        <source>%1 is left from a receive that did not end and may hold its records.</source>
        <translation>%1 ist von einem Empfang übrig, der nicht zu Ende kam, und enthält vielleicht seine Datensätze.</translation>
    </message>
    <message>
        <source>%1 is left from a receive that did not end and holds the %2 records it answered.</source>
        <translation>%1 ist von einem Empfang übrig, der nicht zu Ende kam, und enthält die %2 Datensätze, die er beantwortet hat.</translation>
    </message>
    <message>
        <source>1 record was set aside in %1: its &quot;ACK&quot; may not have reached the terminal.</source>
        <translation>1 Datensatz wurde beiseitegelegt in %1: sein &quot;ACK&quot; hat das Terminal möglicherweise nicht erreicht.</translation>
    </message>
    <message>
        <source>%1 records were set aside in %2: their &quot;ACK&quot; may not have reached the terminal.</source>
        <translation>%1 Datensätze wurden beiseitegelegt in %2: ihr &quot;ACK&quot; hat das Terminal möglicherweise nicht erreicht.</translation>
    </message>
    <message>
        <source>The terminal may send it again; if it does not, it belongs after the other records.</source>
        <translation>Das Terminal sendet ihn vielleicht erneut; wenn nicht, gehört er hinter die anderen Datensätze.</translation>
    </message>
    <message>
        <source>The terminal may send them again; if it does not, they belong after the other records.</source>
        <translation>Das Terminal sendet sie vielleicht erneut; wenn nicht, gehören sie hinter die anderen Datensätze.</translation>
    </message>
    <message>
        <source>The records received are kept in %1</source>
        <translation>Die empfangenen Datensätze sind aufbewahrt in %1</translation>
    </message>
    <message>
        <source>The %1 records received are kept in %2</source>
        <translation>Die %1 empfangenen Datensätze sind aufbewahrt in %2</translation>
    </message>
    <message>
        <source>Line %1 of the lookup file is longer than 253 characters; the terminal cannot take it. Nothing was sent.</source>
        <translation>Zeile %1 der Nachschlagedatei ist länger als 253 Zeichen; das Terminal kann sie nicht aufnehmen. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The port went away (adapter unplugged?)</source>
        <translation>Der Anschluss ist verschwunden (Adapter abgezogen?)</translation>
    </message>
    <message>
        <source>The record that could not be written was not acknowledged.</source>
        <translation>Der Datensatz, der nicht geschrieben werden konnte, wurde nicht bestätigt.</translation>
    </message>
    <message>
        <source>Wait until it ends, then receive again.</source>
        <translation>Warten Sie, bis er endet, und empfangen Sie dann erneut.</translation>
    </message>
    <message>
        <source>Move or rename it, then receive again.</source>
        <translation>Verschieben oder benennen Sie sie um und empfangen Sie dann erneut.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>kesta::editor::BarcodePage</name>
    <message>
        <source>Scan mode :</source>
        <translation>Lesemodus :</translation>
    </message>
    <message>
        <source>Read redundancy :</source>
        <translation>Lesewiederholung :</translation>
    </message>
    <message>
        <source>Time out :</source>
        <translation>Zeitlimit :</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Parameters...</source>
        <translation>Parameter...</translation>
    </message>
</context>
<context>
    <name>kesta::editor::CodabarDialog</name>
    <message>
        <source>Codabar Parameters</source>
        <translation>Codabar-Parameter</translation>
    </message>
    <message>
        <source>Start/Stop Character</source>
        <translation>Start-/Stoppzeichen</translation>
    </message>
</context>
<context>
    <name>kesta::editor::EditorSheet</name>
    <message>
        <source>Application Template</source>
        <translation>Anwendungsvorlage</translation>
    </message>
</context>
<context>
    <name>kesta::editor::FieldLabels</name>
    <message>
        <source>%1 %2</source>
        <comment>a field of a table: its column, its row</comment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>kesta::editor::FieldPropertiesDialog</name>
    <message>
        <source>Field data</source>
        <translation>Felddaten</translation>
    </message>
    <message>
        <source>Fix data length</source>
        <translation>Feste Datenlänge</translation>
    </message>
    <message>
        <source>Initial value or text</source>
        <translation>Anfangswert oder Text</translation>
    </message>
    <message>
        <source>Add prefix code</source>
        <translation>Präfix anfügen</translation>
    </message>
    <message>
        <source>Add suffix code</source>
        <translation>Suffix anfügen</translation>
    </message>
    <message>
        <source>Barcode input</source>
        <translation>Barcode-Eingabe</translation>
    </message>
    <message>
        <source>Read partial barcode</source>
        <translation>Barcode teilweise lesen</translation>
    </message>
    <message>
        <source>Start position :</source>
        <translation>Startposition :</translation>
    </message>
    <message>
        <source>Maximum length :</source>
        <translation>Maximale Länge :</translation>
    </message>
    <message>
        <source>Check leading code</source>
        <translation>Führenden Code prüfen</translation>
    </message>
    <message>
        <source>Auto ENTER :</source>
        <translation>Automatisches ENTER :</translation>
    </message>
</context>
<context>
    <name>kesta::editor::FormPage</name>
    <message>
        <source>more...</source>
        <translation>mehr...</translation>
    </message>
</context>
<context>
    <name>kesta::editor::KeyboardWedgeDialog</name>
    <message>
        <source>Keyboard Wedge Settings</source>
        <translation>Tastaturweichen-Einstellungen</translation>
    </message>
    <message>
        <source>Use numeric keypad to transmit digits.</source>
        <translation>Ziffern über den Ziffernblock senden.</translation>
    </message>
    <message>
        <source>Add Return / Line-Feed characters to each record.</source>
        <translation>An jeden Datensatz Wagenrücklauf / Zeilenvorschub anfügen.</translation>
    </message>
    <message>
        <source>Keyboard / Terminal type :</source>
        <translation>Tastatur- / Terminaltyp :</translation>
    </message>
    <message>
        <source>Inter-character delay :</source>
        <translation>Pause zwischen Zeichen :</translation>
    </message>
    <message>
        <source>(0 ~ 255 ms)</source>
        <translation>(0 ~ 255 ms)</translation>
    </message>
    <message>
        <source>Transmission time-out :</source>
        <translation>Zeitlimit der Übertragung :</translation>
    </message>
    <message>
        <source>(0 ~ 255 sec)</source>
        <translation>(0 ~ 255 s)</translation>
    </message>
    <message>
        <source>Digits layout</source>
        <translation>Lage der Ziffern</translation>
    </message>
    <message>
        <source>Shift / Capital lock type</source>
        <translation>Art der Umschalt- / Feststelltaste</translation>
    </message>
    <message>
        <source>Capital lock</source>
        <translation>Feststelltaste</translation>
    </message>
</context>
<context>
    <name>kesta::editor::LengthParamDialog</name>
    <message>
        <source>Checksum Verification</source>
        <translation>Prüfsumme prüfen</translation>
    </message>
    <message>
        <source>Checksum Transmission</source>
        <translation>Prüfsumme senden</translation>
    </message>
    <message>
        <source>Start/Stop Selection</source>
        <translation>Start-/Stoppauswahl</translation>
    </message>
    <message>
        <source>Length Qualification</source>
        <translation>Längenprüfung</translation>
    </message>
    <message>
        <source>Fixed Length</source>
        <translation>Feste Länge</translation>
    </message>
    <message>
        <source>Max / Min Length</source>
        <translation>Max. / Min. Länge</translation>
    </message>
</context>
<context>
    <name>kesta::editor::LookupPage</name>
    <message>
        <source>Name :</source>
        <translation>Name :</translation>
    </message>
    <message>
        <source>Member length :</source>
        <translation>Satzlänge :</translation>
    </message>
    <message>
        <source>Number of fields :</source>
        <translation>Anzahl der Felder :</translation>
    </message>
    <message>
        <source>Field property</source>
        <translation>Feldeigenschaft</translation>
    </message>
    <message>
        <source>Fixed length </source>
        <translation>Feste Länge </translation>
    </message>
    <message>
        <source>Delimiter </source>
        <translation>Trennzeichen </translation>
    </message>
    <message>
        <source>(ASCII)</source>
        <translation>(ASCII)</translation>
    </message>
    <message>
        <source>Lookup data can be uploaded</source>
        <translation>Nachschlagedaten können hochgeladen werden</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>Key field</source>
        <translation>Schlüsselfeld</translation>
    </message>
    <message>
        <source>Action when the input has no match :</source>
        <translation>Aktion, wenn die Eingabe nicht gefunden wird :</translation>
    </message>
</context>
<context>
    <name>kesta::editor::LookupPropertiesDialog</name>
    <message>
        <source>Field data</source>
        <translation>Felddaten</translation>
    </message>
    <message>
        <source>Save field data</source>
        <translation>Felddaten speichern</translation>
    </message>
    <message>
        <source>Fix data length</source>
        <translation>Feste Datenlänge</translation>
    </message>
    <message>
        <source>Add prefix code</source>
        <translation>Präfix anfügen</translation>
    </message>
    <message>
        <source>Add suffix code</source>
        <translation>Suffix anfügen</translation>
    </message>
</context>
<context>
    <name>kesta::editor::MenuPage</name>
    <message>
        <source>Name :</source>
        <translation>Name :</translation>
    </message>
    <message>
        <source>Font :</source>
        <translation>Schrift :</translation>
    </message>
    <message>
        <source>Esc :</source>
        <translation>Esc :</translation>
    </message>
    <message>
        <source>Menu caption :</source>
        <translation>Menütitel :</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Save caption</source>
        <translation>Titel speichern</translation>
    </message>
    <message>
        <source>Save selected item</source>
        <translation>Gewählten Eintrag speichern</translation>
    </message>
    <message>
        <source>Pass down</source>
        <translation>Weitergeben</translation>
    </message>
    <message>
        <source>Save the collected data for each form to separate data files.</source>
        <translation>Die erfassten Daten jedes Formulars in eigenen Datendateien speichern.</translation>
    </message>
    <message>
        <source>Item Name</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Next :</source>
        <translation>Weiter :</translation>
    </message>
</context>
<context>
    <name>kesta::editor::PropertiesDialog</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Form #%1</source>
        <translation>Formular #%1</translation>
    </message>
    <message>
        <source>Line #%1</source>
        <translation>Zeile #%1</translation>
    </message>
</context>
<context>
    <name>kesta::editor::SettingsPage</name>
    <message>
        <source>Keyboard wedge settings ...</source>
        <translation>Tastaturweiche einstellen ...</translation>
    </message>
    <message>
        <source>Security checking</source>
        <translation>Sicherheitsprüfung</translation>
    </message>
    <message>
        <source>Security checking  &amp;&amp;  System initial settings</source>
        <translation>Sicherheitsprüfung  &amp;&amp;  Grundeinstellungen des Systems</translation>
    </message>
    <message>
        <source>Password for security checking (up to 10 digits) :</source>
        <translation>Kennwort für die Sicherheitsprüfung (bis zu 10 Ziffern) :</translation>
    </message>
</context>
<context>
    <name>kesta::editor::StartupPage</name>
    <message>
        <source>Program start from :</source>
        <translation>Programmstart mit :</translation>
    </message>
    <message>
        <source>Data field delimiter :</source>
        <translation>Trennzeichen der Datenfelder :</translation>
    </message>
    <message>
        <source>Value :</source>
        <translation>Wert :</translation>
    </message>
    <message>
        <source>Text :</source>
        <translation>Text :</translation>
    </message>
    <message>
        <source>Prompts and messages redefine :</source>
        <translation>Eingabeaufforderungen und Meldungen neu festlegen :</translation>
    </message>
</context>
<context>
    <name>kesta::editor::TelepenDialog</name>
    <message>
        <source>Telepen Parameters</source>
        <translation>Telepen-Parameter</translation>
    </message>
    <message>
        <source>AIM Telepen</source>
        <translation>AIM Telepen</translation>
    </message>
</context>
<context>
    <name>kesta::shell::AboutBox</name>
    <message>
        <source>Design: new, not saved yet</source>
        <translation>Entwurf: neu, noch nicht gespeichert</translation>
    </message>
    <message>
        <source>Design: %1</source>
        <translation>Entwurf: %1</translation>
    </message>
    <message>
        <source>It has unsaved changes.</source>
        <translation>Er hat ungespeicherte Änderungen.</translation>
    </message>
    <message>
        <source>It has no unsaved changes.</source>
        <translation>Er hat keine ungespeicherten Änderungen.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>kesta version %1</source>
        <translation>kesta Version %1</translation>
    </message>
</context>
<context>
    <name>kesta::shell::ComSettingDlg</name>
    <message>
        <source>COM Port Settings</source>
        <translation>COM-Anschluss-Einstellungen</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Every byte of each transfer, both ways, is written to this file (for a support call)</source>
        <translation>Jedes Byte jeder Übertragung, in beide Richtungen, wird in diese Datei geschrieben (für eine Supportanfrage)</translation>
    </message>
    <message>
        <source>Byte &amp;trace to :</source>
        <translation>Byte-&amp;Protokoll nach :</translation>
    </message>
    <message>
        <source>this PC: %1</source>
        <translation>dieser PC: %1</translation>
    </message>
    <message>
        <source>Every receive also goes into this records store: empty for this PC&apos;s own file, or postgresql://USER@HOST/DATABASE for a server that gathers the records of several PCs (its password belongs in ~/.pgpass). KESTA_STORE, when set, comes first.</source>
        <translation>Jeder Empfang kommt auch in diesen Datensatzspeicher: leer für die eigene Datei dieses PCs, oder postgresql://BENUTZER@HOST/DATENBANK für einen Server, der die Datensätze mehrerer PCs sammelt (sein Kennwort gehört in ~/.pgpass). KESTA_STORE geht vor, wenn es gesetzt ist.</translation>
    </message>
    <message>
        <source>&amp;Records store :</source>
        <translation>&amp;Datensatzspeicher :</translation>
    </message>
    <message>
        <source>The password is not kept: put it in ~/.pgpass (HOST:PORT:DATABASE:USER:PASSWORD, readable by you alone) or in PGPASSWORD.</source>
        <translation>Das Kennwort wird nicht gespeichert: tragen Sie es in ~/.pgpass (HOST:PORT:DATENBANK:BENUTZER:KENNWORT, nur für Sie lesbar) oder in PGPASSWORD ein.</translation>
    </message>
</context>
<context>
    <name>kesta::shell::StoreFeeding</name>
    <message>
        <source>1 receive waits for %1.</source>
        <translation>1 Empfang wartet auf %1.</translation>
    </message>
    <message>
        <source>%1 receives wait for %2.</source>
        <translation>%1 Empfänge warten auf %2.</translation>
    </message>
    <message>
        <source>Their records are safe in the archive and go into the store at the next receive or the next start.</source>
        <translation>Ihre Datensätze sind im Archiv sicher und kommen beim nächsten Empfang oder Start in den Speicher.</translation>
    </message>
    <message>
        <source>The records store is not fed:
%1
Set it in COM Port Settings; the records are safe in the archive.</source>
        <translation>Der Datensatzspeicher wird nicht gefüllt:
%1
Stellen Sie ihn in den COM-Anschluss-Einstellungen ein; die Datensätze sind im Archiv sicher.</translation>
    </message>
</context>
<context>
    <name>kesta::shell::TerminalFace</name>
    <message>
        <source>LCD</source>
        <translation>LCD</translation>
    </message>
    <message>
        <source>T20 terminal</source>
        <translation>T20-Terminal</translation>
    </message>
</context>
<context>
    <name>kesta::tablink::ComPropertiesDlg</name>
    <message>
        <source> Via Serial IR Transceiver</source>
        <translation> Über seriellen IR-Transceiver</translation>
    </message>
    <message>
        <source>Comm Properties (Download Lookup 1.1)</source>
        <translation>Verbindungseigenschaften (Nachschlagedatei übertragen 1.1)</translation>
    </message>
</context>
<context>
    <name>kesta::ui::ComPortFields</name>
    <message>
        <source>&amp;COM port :</source>
        <translation>&amp;COM-Anschluss :</translation>
    </message>
    <message>
        <source>&amp;Device :</source>
        <translation>&amp;Gerät :</translation>
    </message>
    <message>
        <source>&amp;Baud rate :</source>
        <translation>&amp;Baudrate :</translation>
    </message>
    <message>
        <source>Set by KESTA_%1 in the environment</source>
        <translation>Durch KESTA_%1 in der Umgebung festgelegt</translation>
    </message>
</context>
<context>
    <name>kesta::ui::HelpWindow</name>
    <message>
        <source>kesta user guide</source>
        <translation>kesta-Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>The user guide is not installed.
It is looked for as %1 under the install prefix and the XDG data folders.</source>
        <translation>Das Benutzerhandbuch ist nicht installiert.
Es wird als %1 unter dem Installationspräfix und in den XDG-Datenordnern gesucht.</translation>
    </message>
</context>
<context>
    <name>kesta::ui::ProgressDlg</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Receiving...</source>
        <translation>Empfang läuft...</translation>
    </message>
</context>
<context>
    <name>kesta::viewer::DataViewer</name>
    <message>
        <source>Double-click a column&apos;s title to name it; right-click for the column menu</source>
        <translation>Doppelklick auf den Spaltentitel benennt die Spalte; Rechtsklick öffnet das Spaltenmenü</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Als CSV exportieren...</translation>
    </message>
    <message>
        <source>Export XLSX...</source>
        <translation>Als XLSX exportieren...</translation>
    </message>
    <message>
        <source>Open in text editor</source>
        <translation>Im Texteditor öffnen</translation>
    </message>
    <message>
        <source>%1 - Data viewer</source>
        <translation>%1 - Datenanzeige</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 Datensatz</translation>
    </message>
    <message>
        <source>%L1 records</source>
        <translation>%L1 Datensätze</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Exportiert nach %1</translation>
    </message>
    <message>
        <source>Name the column...</source>
        <translation>Spalte benennen...</translation>
    </message>
    <message>
        <source>Numeric in exports</source>
        <translation>In Exporten als Zahl</translation>
    </message>
    <message>
        <source>Line %1 has %2 fields, most have %3: a delimiter inside a field?</source>
        <translation>Zeile %1 hat %2 Felder, die meisten haben %3: ein Trennzeichen in einem Feld?</translation>
    </message>
    <message>
        <source>Line %1 has %2 fields, most have %3: a field left out?</source>
        <translation>Zeile %1 hat %2 Felder, die meisten haben %3: ein Feld ausgelassen?</translation>
    </message>
    <message numerus="yes">
        <source>%n more line(s) have %1 fields.</source>
        <translation>
            <numerusform>%n weitere Zeile hat %1 Felder.</numerusform>
            <numerusform>%n weitere Zeilen haben %1 Felder.</numerusform>
        </translation>
    </message>
    <message>
        <source>Column %1 is exported to XLSX as text because line %2 holds %3; mark it &quot;Numeric in exports&quot; in its column menu to write numbers.</source>
        <translation>Spalte %1 wird als Text nach XLSX exportiert, weil Zeile %2 %3 enthält; wählen Sie im Spaltenmenü „In Exporten als Zahl“, um Zahlen zu schreiben.</translation>
    </message>
    <message numerus="yes">
        <source>%n more warning(s); the rows are marked in the table.</source>
        <translation>
            <numerusform>%n weitere Warnung; die Zeilen sind in der Tabelle markiert.</numerusform>
            <numerusform>%n weitere Warnungen; die Zeilen sind in der Tabelle markiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Name columns from form %1</source>
        <translation>Spalten nach Formular %1 benennen</translation>
    </message>
    <message>
        <source>Open records...</source>
        <translation>Datensätze öffnen...</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more - Data viewer</source>
        <comment>the first of several data files</comment>
        <translation>
            <numerusform>%1 und %n weitere - Datenanzeige</numerusform>
            <numerusform>%1 und %n weitere - Datenanzeige</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>a data file&apos;s name, then a warning about one of its lines</comment>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>1 record from %n files</source>
        <translation>
            <numerusform>1 Datensatz aus %n Datei</numerusform>
            <numerusform>1 Datensatz aus %n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 records from %n files</source>
        <translation>
            <numerusform>%L1 Datensätze aus %n Datei</numerusform>
            <numerusform>%L1 Datensätze aus %n Dateien</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kesta::viewer::DataViewers</name>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
</context>
<context>
    <name>kesta::viewer::RecordsDialog</name>
    <message>
        <source>Open records</source>
        <translation>Datensätze öffnen</translation>
    </message>
    <message>
        <source>2026-12-22 or 2026-12-22 14:30 (empty: from the first)</source>
        <translation>2026-12-22 oder 2026-12-22 14:30 (leer: ab dem ersten)</translation>
    </message>
    <message>
        <source>2026-12-22 or 2026-12-22 14:30 (empty: to the last)</source>
        <translation>2026-12-22 oder 2026-12-22 14:30 (leer: bis zum letzten)</translation>
    </message>
    <message>
        <source>COM1, ttyUSB0 (empty: every port)</source>
        <translation>COM1, ttyUSB0 (leer: jeder Anschluss)</translation>
    </message>
    <message>
        <source>&amp;Since :</source>
        <translation>&amp;Ab :</translation>
    </message>
    <message>
        <source>&amp;Until :</source>
        <translation>&amp;Bis :</translation>
    </message>
    <message>
        <source>&amp;Ports :</source>
        <translation>A&amp;nschlüsse :</translation>
    </message>
    <message>
        <source>Records of the receives that ended in that time, both ends included, from the records store of every receive.</source>
        <translation>Datensätze der Empfänge, die in dieser Zeit endeten, beide Grenzen eingeschlossen, aus dem Datensatzspeicher aller Empfänge.</translation>
    </message>
</context>
</TS>
