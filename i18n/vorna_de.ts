<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="a11y_choose_format">
        <source>Output format of this album</source>
        <translation>Ausgabeformat für dieses Album</translation>
    </message>
    <message id="a11y_close">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Details ausblenden</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Details anzeigen</translation>
    </message>
    <message id="a11y_maximize">
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message id="a11y_minimize">
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message id="a11y_remove_album">
        <source>Remove album</source>
        <translation>Album entfernen</translation>
    </message>
    <message id="a11y_remove_cd">
        <source>Remove CD</source>
        <translation>CD entfernen</translation>
    </message>
    <message id="a11y_remove_goodie">
        <source>Remove goodie</source>
        <translation>Extra entfernen</translation>
    </message>
    <message id="a11y_remove_track">
        <source>Remove track</source>
        <translation>Track entfernen</translation>
    </message>
    <message id="a11y_restore">
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <extracomment>Section heading in capitals; the section menu shows it with only the first letter capitalised.</extracomment>
        <translation>ÜBER UNS</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Inhalte zum Herunterladen hinzufügen</translation>
    </message>
    <message id="awaiting_cd_title">
        <source>CD %1</source>
        <extracomment>Heading of one disc of an album; %1 is the disc number.</extracomment>
        <translation>CD %1</translation>
    </message>
    <message id="awaiting_please_select">
        <source>Please select</source>
        <extracomment>Shown in an album's format picker until the first format is chosen.</extracomment>
        <translation>Bitte wählen</translation>
    </message>
    <message id="branding_title">
        <source>Vorna</source>
        <translation>Vorna</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Zur Warteschlange hinzufügen</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <extracomment>Button label, shown in capitals.</extracomment>
        <translation>DURCHSUCHEN</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Warteschlange leeren</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Download pausieren</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Fertige Downloads entfernen</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Download fortsetzen</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Download starten</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</source>
        <extracomment>Copyright line of the About section: sign, year, company and postal address.</extracomment>
        <translation>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, Frankreich</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Urheberrecht</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <extracomment>The dialog's button reads "OK" in every language.</extracomment>
        <translation>Eine neue Version der Anwendung ist verfügbar. Um die neuen Funktionen zu nutzen, klicken Sie bitte auf „OK“ und warten Sie, bis die Anwendung neu gestartet ist.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Neues Update verfügbar!</translation>
    </message>
    <message id="dialog_remove_album_desc">
        <source>Removing this album means it won't download with the rest of the albums you have selected.</source>
        <translation>Wenn Sie dieses Album entfernen, wird es nicht zusammen mit den übrigen ausgewählten Alben heruntergeladen.</translation>
    </message>
    <message id="dialog_remove_album_title">
        <source>Do you want to remove the album ?</source>
        <extracomment>Title of the dialog that confirms clearing the queue.</extracomment>
        <translation>Möchten Sie das Album entfernen?</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Downloadfehler</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Die Produktdaten konnten nicht heruntergeladen werden</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Keine Verbindung zum Server möglich. Bitte überprüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message id="error_folder_not_writable_desc">
        <source>The chosen download folder cannot be written to. Please choose another folder.</source>
        <translation>In den gewählten Download-Ordner kann nicht geschrieben werden. Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message id="error_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Ordner nicht beschreibbar</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Format wählen</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Bitte wählen Sie ein Audioformat, um fortzufahren</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF (CD)</source>
        <translation>AIFF (CD)</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC (CD)</source>
        <translation>ALAC (CD)</translation>
    </message>
    <message id="format_cdquality">
        <source>CD quality</source>
        <translation>CD-Qualität</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC (CD)</source>
        <translation>FLAC (CD)</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Verlustfrei</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Verlustbehaftet</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV (CD)</source>
        <translation>WAV (CD)</translation>
    </message>
    <message id="format_wma">
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>Download-Inhalte verwalten</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Downloads verwalten und ihren Fortschritt verfolgen</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Download-Warteschlange</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Kehren Sie zu unserem Shop oder unserer App zurück, um Inhalte zum Herunterladen auszuwählen.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Ihre Download-Warteschlange ist leer.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Tracks</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Download-Ordner</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Vorna</source>
        <translation>Impressum von Vorna</translation>
    </message>
    <message id="legal_url">
        <source>https://www.store.example/en/legal-notice</source>
        <extracomment>Address of the legal-notice page in this language.</extracomment>
        <translation>https://www.store.example/de/impressum</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Für diesen Download ist nicht genügend Speicherplatz vorhanden.</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message id="settings_album_title">
        <source>Album Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Albumtitel</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>ANWENDUNG &amp; OBERFLÄCHE</translation>
    </message>
    <message id="settings_artist_name">
        <source>Artist Name</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Künstlername</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Wählen Sie Ihr bevorzugtes Audioformat für Downloads</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Standard-Audioformat</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Gleichzeitige Downloads</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>DOWNLOAD</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Legen Sie fest, ob Extras wie Booklets, Videos usw. heruntergeladen werden</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Album-Extras herunterladen</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Wählen Sie die Sprache der Benutzeroberfläche</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>NETZWERK</translation>
    </message>
    <message id="settings_network_proxy_host">
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message id="settings_network_proxy_password">
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message id="settings_network_proxy_port">
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message id="settings_network_proxy_username">
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Vorna Downloader automatisch starten, wenn Sie sich am Computer anmelden</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Automatisch starten</translation>
    </message>
    <message id="settings_proxy_credentials_subtitle">
        <source>Only needed if your proxy asks for a username and password</source>
        <translation>Nur nötig, wenn Ihr Proxy einen Benutzernamen und ein Passwort verlangt</translation>
    </message>
    <message id="settings_proxy_credentials_title">
        <source>Proxy sign-in</source>
        <translation>Proxy-Anmeldung</translation>
    </message>
    <message id="settings_proxy_http">
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message id="settings_proxy_invalid_host">
        <source>Enter the proxy's host name</source>
        <translation>Geben Sie den Hostnamen des Proxys ein</translation>
    </message>
    <message id="settings_proxy_invalid_port">
        <source>Enter a port from 1 to 65535</source>
        <translation>Geben Sie einen Port zwischen 1 und 65535 ein</translation>
    </message>
    <message id="settings_proxy_server_subtitle">
        <source>The type, address and port of your proxy server</source>
        <translation>Typ, Adresse und Port Ihres Proxyservers</translation>
    </message>
    <message id="settings_proxy_socks5">
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message id="settings_proxy_title">
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message id="settings_proxy_type">
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message id="settings_proxy_use">
        <source>Use a proxy</source>
        <translation>Proxy verwenden</translation>
    </message>
    <message id="settings_proxy_use_subtitle">
        <source>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</source>
        <translation>Alle Verbindungen von Downloader über einen Proxyserver leiten. Ist die Option aus, gelten die Proxy-Einstellungen Ihres Systems.</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Legen Sie fest, ob Albumcover als eigene Dateien gespeichert werden</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Albumcover als eigene Dateien herunterladen</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Legen Sie fest, wie viele Downloads gleichzeitig laufen dürfen</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>Anzahl gleichzeitiger Downloads</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Wählen Sie Ihren bevorzugten Download-Ordner</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Speicherort</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Wählen Sie das Design der Benutzeroberfläche</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="settings_track_disc">
        <source>Track Disc</source>
        <extracomment>Naming-template field: the disc number of a track.</extracomment>
        <translation>CD-Nummer</translation>
    </message>
    <message id="settings_track_number">
        <source>Track Number</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Tracknummer</translation>
    </message>
    <message id="settings_track_title">
        <source>Track Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Tracktitel</translation>
    </message>
    <message id="settings_track_version">
        <source>Track Version</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Trackversion</translation>
    </message>
    <message id="settings_track_work">
        <source>Track Work</source>
        <extracomment>Naming-template field: the classical work a track belongs to.</extracomment>
        <translation>Werk</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Wir analysieren und bereiten Ihre Anfrage gerade vor. Bitte haben Sie einen Moment Geduld.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Daten werden synchronisiert…</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Abgebrochen</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Heruntergeladen</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Download läuft</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <extracomment>Status label, shown in capitals; also the title of the disk-full message.</extracomment>
        <translation>Fehler</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>In Bearbeitung</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Pausiert</translation>
    </message>
    <message id="state_queued">
        <source>Queued</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>In Warteschlange</translation>
    </message>
    <message id="state_ready">
        <source>Ready</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Fertig</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Wählen Sie Format und Zielordner und fügen Sie Ihre Downloads dann der Warteschlange hinzu.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <extracomment>Shown after a count and a space: "3 products added".</extracomment>
        <translation>Produkte hinzugefügt</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Versionsnummer</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
