<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Droit de l'entreprise</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Ouvrir Vorna Téléchargeur automatiquement au démarrage de l'ordinateur</translation>
    </message>
</context>
</TS>
